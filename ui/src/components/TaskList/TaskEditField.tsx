import { useEffect, useRef, useState } from 'preact/hooks';
import { useCommitOnClose } from '../../app/closeCommits';
import { isCommitEnter, isLeaveEscape } from '../../lib/keys';

export interface TaskEditFieldProps {
  initialText: string;
  onCommit(text: string): void;
  onCancel(): void;
}

export function TaskEditField({ initialText, onCommit, onCancel }: TaskEditFieldProps) {
  const [text, setText] = useState(initialText);
  const inputRef = useRef<HTMLInputElement>(null);
  // The field may lose the focus as it is removed after Enter or Escape; that blur must not
  // commit a second time, nor commit after Escape.
  const finished = useRef(false);

  useEffect(() => inputRef.current?.focus(), []);

  const finish = (commit: boolean, value: string) => {
    if (finished.current) return;
    finished.current = true;
    if (commit) onCommit(value);
    else onCancel();
  };
  useCommitOnClose(() => finish(true, text));

  return (
    <input
      ref={inputRef}
      class="task-row__edit"
      type="text"
      aria-label="Task text"
      value={text}
      onInput={(event) => setText(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (isCommitEnter(event)) finish(true, event.currentTarget.value);
        else if (isLeaveEscape(event)) finish(false, '');
      }}
      onBlur={(event) => finish(true, event.currentTarget.value)}
    />
  );
}
