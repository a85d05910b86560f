import { useEffect, useRef, useState } from 'preact/hooks';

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

  return (
    <input
      ref={inputRef}
      class="task-row__edit"
      type="text"
      aria-label="Task text"
      value={text}
      onInput={(event) => setText(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') finish(true, event.currentTarget.value);
        else if (event.key === 'Escape') finish(false, '');
      }}
      onBlur={(event) => finish(true, event.currentTarget.value)}
    />
  );
}
