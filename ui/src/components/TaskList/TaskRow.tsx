import { memo } from 'preact/compat';
import { isMenuKey, moveStepOf } from '../../lib/moveKeys';
import type { Task } from '../../state/types';
import type { RowMoveActions } from '../RowMoves/useRowMoves';
import { TaskEditField } from './TaskEditField';

// Stable callbacks keyed by id: a row re-renders only when its own task or flags change.
export interface TaskRowActions extends RowMoveActions {
  toggle(id: string): void;
  remove(id: string): void;
  startEdit(id: string): void;
  commitEdit(id: string, text: string): void;
  cancelEdit(): void;
  dragStart(id: string, event: DragEvent): void;
  dragOver(id: string, event: DragEvent): void;
  dragLeave(id: string): void;
  drop(id: string, event: DragEvent): void;
  dragEnd(): void;
}

const MOVE_KEYS = 'Alt+ArrowUp Alt+ArrowDown';

export interface TaskRowProps {
  task: Task;
  editing: boolean;
  dragOver: boolean;
  actions: TaskRowActions;
}

export function TaskRowView({ task, editing, dragOver, actions }: TaskRowProps) {
  const classes = ['task-row', 'transition-fast'];
  if (task.done) classes.push('is-done');
  if (dragOver) classes.push('is-drag-over');
  return (
    <div
      class={classes.join(' ')}
      role="listitem"
      data-task-id={task.id}
      draggable={!editing}
      onKeyDown={(event) => {
        // The edit field keeps its own keys.
        if (event.target instanceof HTMLInputElement) return;
        const step = moveStepOf(event);
        if (step !== null) {
          event.preventDefault();
          actions.move(task.id, step, event.target);
        } else if (isMenuKey(event)) {
          actions.openMenu(task.id, event);
        }
      }}
      onContextMenu={(event) => {
        // The edit field keeps the editing menu.
        if (!(event.target instanceof HTMLInputElement)) actions.openMenu(task.id, event);
      }}
      onDragStart={(event) => actions.dragStart(task.id, event)}
      onDragOver={(event) => actions.dragOver(task.id, event)}
      onDragLeave={() => actions.dragLeave(task.id)}
      onDrop={(event) => actions.drop(task.id, event)}
      onDragEnd={() => actions.dragEnd()}
    >
      <span class="task-row__grip" aria-hidden="true">
        ⠿
      </span>
      <button
        type="button"
        class="task-row__check transition-fast"
        role="checkbox"
        aria-checked={task.done}
        aria-label={task.text}
        aria-keyshortcuts={MOVE_KEYS}
        onClick={() => actions.toggle(task.id)}
      >
        {task.done ? '✓' : ''}
      </button>
      {editing ? (
        <TaskEditField
          initialText={task.text}
          onCommit={(text) => actions.commitEdit(task.id, text)}
          onCancel={actions.cancelEdit}
        />
      ) : (
        <span class="task-row__text" onDblClick={() => actions.startEdit(task.id)}>
          {task.text}
        </span>
      )}
      <button
        type="button"
        class="task-row__delete transition-fast"
        title="Delete task"
        aria-label="Delete task"
        onClick={() => actions.remove(task.id)}
      >
        ✕
      </button>
    </div>
  );
}

export const TaskRow = memo(TaskRowView);
