import { memo } from 'preact/compat';
import { useState } from 'preact/hooks';
import { useCommitOnClose } from '../../app/closeCommits';
import { isCommitEnter, isLeaveEscape } from '../../lib/keys';

export interface TaskAddFieldProps {
  onAdd(text: string): boolean;
}

// Holds its own text so that typing re-renders only the field, not the list.
function TaskAddFieldView({ onAdd }: TaskAddFieldProps) {
  const [text, setText] = useState('');
  useCommitOnClose(() => {
    if (onAdd(text)) setText('');
  });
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
          if (isCommitEnter(event)) {
            if (onAdd(event.currentTarget.value)) setText('');
          } else if (isLeaveEscape(event)) {
            setText('');
          }
        }}
      />
    </div>
  );
}

export const TaskAddField = memo(TaskAddFieldView);
