import { useEffect, useRef } from 'preact/hooks';
import type { JSX } from 'preact';
import { useCommitOnClose } from '../../app/closeCommits';
import { isCommitEnter, isLeaveEscape } from '../../lib/keys';

interface HolsterNameFieldProps {
  name: string;
  onCommit(text: string): void;
  onCancel(): void;
}

const stop = (event: Event) => event.stopPropagation();

// In-place editor of a holster's label. Enter or leaving the field commits, Escape cancels;
// whichever comes first wins, as removing the field may itself cause a blur.
export function HolsterNameField({ name, onCommit, onCancel }: HolsterNameFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const doneRef = useRef(false);

  useEffect(() => {
    inputRef.current?.focus();
  }, []);

  const finish = (commit: boolean) => {
    if (doneRef.current) return;
    doneRef.current = true;
    if (commit) onCommit(inputRef.current?.value ?? name);
    else onCancel();
  };
  useCommitOnClose(() => finish(true));

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLInputElement>) => {
    // The window's paste handler must never see keys typed here.
    event.stopPropagation();
    if (isCommitEnter(event)) {
      event.preventDefault();
      finish(true);
    } else if (isLeaveEscape(event)) {
      event.preventDefault();
      finish(false);
    }
  };

  return (
    <input
      ref={inputRef}
      type="text"
      class="holster-name-field"
      aria-label="Holster name"
      spellcheck={false}
      defaultValue={name}
      onKeyDown={onKeyDown}
      onBlur={() => finish(true)}
      onClick={stop}
      onDblClick={stop}
    />
  );
}
