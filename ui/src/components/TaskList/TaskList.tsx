import { memo } from 'preact/compat';
import { useMemo, useRef, useState } from 'preact/hooks';
import { newId } from '../../state/newId';
import type { Task } from '../../state/types';
import { TaskAddField } from './TaskAddField';
import { TaskRow } from './TaskRow';
import type { TaskRowActions } from './TaskRow';
import {
  addTask,
  commitTaskText,
  deleteTask,
  displayOrder,
  moveTask,
  openCount,
  toggleTask,
} from './taskOps';
import './TaskList.css';

export interface TaskListProps {
  tasks: Task[];
  onChange(tasks: Task[]): void;
}

const DRAG_TYPE = 'application/x-kelvarn-task';

function TaskListView({ tasks, onChange }: TaskListProps) {
  const [editingId, setEditingId] = useState<string | null>(null);
  const [dragOverId, setDragOverId] = useState<string | null>(null);
  const draggedId = useRef<string | null>(null);
  // Handlers read the newest list through refs, so they stay stable and rows can skip renders.
  const tasksRef = useRef(tasks);
  tasksRef.current = tasks;
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const actions = useMemo(() => {
    const apply = (next: Task[]) => {
      if (next === tasksRef.current) return;
      tasksRef.current = next;
      onChangeRef.current(next);
    };
    const endDrag = () => {
      draggedId.current = null;
      setDragOverId(null);
    };
    const rowActions: TaskRowActions = {
      toggle: (id) => apply(toggleTask(tasksRef.current, id)),
      remove: (id) => apply(deleteTask(tasksRef.current, id)),
      startEdit: (id) => setEditingId(id),
      commitEdit: (id, text) => {
        setEditingId(null);
        apply(commitTaskText(tasksRef.current, id, text));
      },
      cancelEdit: () => setEditingId(null),
      dragStart: (id, event) => {
        draggedId.current = id;
        if (event.dataTransfer) {
          event.dataTransfer.effectAllowed = 'move';
          event.dataTransfer.setData(DRAG_TYPE, id);
        }
      },
      dragOver: (id, event) => {
        event.preventDefault();
        setDragOverId(id);
      },
      dragLeave: (id) => setDragOverId((current) => (current === id ? null : current)),
      drop: (id, event) => {
        event.preventDefault();
        const dragged = draggedId.current;
        if (dragged !== null && dragged !== id) apply(moveTask(tasksRef.current, dragged, id));
        endDrag();
      },
      dragEnd: endDrag,
    };
    const add = (text: string) => {
      if (text.trim() === '') return false;
      apply(addTask(tasksRef.current, text, newId()));
      return true;
    };
    return { rowActions, add };
  }, []);

  const shown = useMemo(() => displayOrder(tasks), [tasks]);
  const left = useMemo(() => openCount(tasks), [tasks]);

  return (
    <div class="task-list">
      <div class="section-header">
        <span class="section-label">Tasks</span>
        <span class="task-list__count text-xxs">{left} left</span>
      </div>
      <div class="task-list__scroll">
        {shown.length === 0 ? (
          <p class="task-list__empty">No tasks yet</p>
        ) : (
          <ul class="task-list__items">
            {shown.map((task) => (
              <TaskRow
                key={task.id}
                task={task}
                editing={task.id === editingId}
                dragOver={task.id === dragOverId}
                actions={actions.rowActions}
              />
            ))}
          </ul>
        )}
      </div>
      <TaskAddField onAdd={actions.add} />
    </div>
  );
}

export const TaskList = memo(TaskListView);
