import { memo } from 'preact/compat';
import { useState } from 'preact/hooks';

export interface TaskAddFieldProps {
  onAdd(text: string): boolean;
}

// Holds its own text so that typing re-renders only the field, not the list.
function TaskAddFieldView({ onAdd }: TaskAddFieldProps) {
  const [text, setText] = useState('');
  return (
    <div class="task-add">
      <span class="task-add__plus" aria-hidden="true">
        +
      </span>
      <input
        class="task-add__input"
        type="text"
        placeholder="Add task..."
        aria-label="Add task"
        value={text}
        onInput={(event) => setText(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            if (onAdd(event.currentTarget.value)) setText('');
          } else if (event.key === 'Escape') {
            setText('');
          }
        }}
      />
    </div>
  );
}

export const TaskAddField = memo(TaskAddFieldView);
