import { memo } from 'preact/compat';
import type { Task } from '../../state/types';
import { TaskRow } from './TaskRow';
import type { TaskRowActions } from './TaskRow';

export interface TaskChunkProps {
  tasks: Task[];
  // Only set when the task is in this run, so that a highlight elsewhere leaves this run alone.
  editingId: string | null;
  dragOverId: string | null;
  actions: TaskRowActions;
}

// One run of rows in its own element: a change inside it lays out this run, not the whole list.
export function TaskChunkView({ tasks, editingId, dragOverId, actions }: TaskChunkProps) {
  return (
    <div class="task-chunk">
      {tasks.map((task) => (
        <TaskRow
          key={task.id}
          task={task}
          editing={task.id === editingId}
          dragOver={task.id === dragOverId}
          actions={actions}
        />
      ))}
    </div>
  );
}

export const TaskChunk = memo(TaskChunkView);
