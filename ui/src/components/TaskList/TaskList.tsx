import { memo } from 'preact/compat';
import { useMemo, useRef, useState } from 'preact/hooks';
import { newId } from '../../state/newId';
import type { Task } from '../../state/types';
import { TaskAddField } from './TaskAddField';
import { TaskChunk } from './TaskChunk';
import type { TaskRowActions } from './TaskRow';
import { chunkTasks } from './taskChunks';
import type { TaskChunk as Chunk } from './taskChunks';
import {
  addTask,
  commitTaskText,
  deleteTask,
  moveTask,
  openCount,
  shownPosition,
  stepTask,
  toggleTask,
} from './taskOps';
import { rowIn, useRowMoves } from '../RowMoves/useRowMoves';
import './TaskList.css';

export interface TaskListProps {
  tasks: Task[];
  onChange(tasks: Task[]): void;
  // A task taken out of the list (its delete button, or an edit that left no text), with its
  // stored position: the caller may offer to put it back.
  onRemoved?(task: Task, index: number): void;
}

const DRAG_TYPE = 'application/x-kelvarn-task';

function TaskListView({ tasks, onChange, onRemoved }: TaskListProps) {
  const [editingId, setEditingId] = useState<string | null>(null);
  const [dragOverId, setDragOverId] = useState<string | null>(null);
  const draggedId = useRef<string | null>(null);
  // Handlers read the newest list through refs, so they stay stable and rows can skip renders.
  const tasksRef = useRef(tasks);
  tasksRef.current = tasks;
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const onRemovedRef = useRef(onRemoved);
  onRemovedRef.current = onRemoved;
  const itemsRef = useRef<HTMLDivElement>(null);

  const moves = useRowMoves(
    {
      step: (id, step) => {
        const list = stepTask(tasksRef.current, id, step);
        if (list === null) return null;
        return { list, position: shownPosition(list, id), count: list.length };
      },
      apply: (list) => {
        tasksRef.current = list;
        onChangeRef.current(list);
      },
      rowOf: (id) => rowIn(itemsRef.current, '.task-row', 'taskId', id),
    },
    'Task',
  );
  const moveActions = moves.actions;

  const actions = useMemo(() => {
    const apply = (next: Task[]) => {
      if (next === tasksRef.current) return;
      tasksRef.current = next;
      onChangeRef.current(next);
    };
    // Applies a change and reports the task if the change took it out of the list.
    const applyRemoving = (id: string, next: Task[]) => {
      const index = tasksRef.current.findIndex((task) => task.id === id);
      const task = tasksRef.current[index];
      apply(next);
      if (task && !next.some((kept) => kept.id === id)) onRemovedRef.current?.(task, index);
    };
    const endDrag = () => {
      draggedId.current = null;
      setDragOverId(null);
    };
    const rowActions: TaskRowActions = {
      toggle: (id) => apply(toggleTask(tasksRef.current, id)),
      remove: (id) => applyRemoving(id, deleteTask(tasksRef.current, id)),
      startEdit: (id) => setEditingId(id),
      commitEdit: (id, text) => {
        setEditingId(null);
        applyRemoving(id, commitTaskText(tasksRef.current, id, text));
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
      move: moveActions.move,
      openMenu: moveActions.openMenu,
    };
    const add = (text: string) => {
      if (text.trim() === '') return false;
      apply(addTask(tasksRef.current, text, newId()));
      return true;
    };
    return { rowActions, add };
  }, [moveActions]);

  // Runs whose tasks did not change keep their arrays from the last render, and so skip it.
  const chunksRef = useRef<Chunk[]>([]);
  const chunks = useMemo(() => chunkTasks(tasks, chunksRef.current), [tasks]);
  chunksRef.current = chunks;
  const left = useMemo(() => openCount(tasks), [tasks]);
  const inChunk = (chunk: Chunk, id: string | null) =>
    id !== null && chunk.tasks.some((task) => task.id === id) ? id : null;

  return (
    <div class="task-list">
      <div class="section-header">
        <span class="section-label">Tasks</span>
        <span class="task-list__count text-xxs">{left} left</span>
      </div>
      <div class="task-list__scroll">
        {chunks.length === 0 ? (
          <p class="task-list__empty">No tasks yet</p>
        ) : (
          <div class="task-list__items" role="list" ref={itemsRef}>
            {chunks.map((chunk) => (
              <TaskChunk
                key={chunk.key}
                tasks={chunk.tasks}
                editingId={inChunk(chunk, editingId)}
                dragOverId={inChunk(chunk, dragOverId)}
                actions={actions.rowActions}
              />
            ))}
          </div>
        )}
      </div>
      <TaskAddField onAdd={actions.add} />
      {moves.menu}
      {moves.status}
    </div>
  );
}

export const TaskList = memo(TaskListView);
