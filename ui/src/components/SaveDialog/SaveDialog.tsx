import { useEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { defaultFileName } from '../../lib/defaultFileName';
import type { SaveMode } from '../../state/types';
import './SaveDialog.css';

export interface SaveDialogProps {
  mode: SaveMode;
  holsterName: string | null;
  onConfirm(name: string): void;
  onCancel(): void;
}

// Asks for the file name. It is mounted afresh for every save, so the default name is the time
// at which the dialog came up.
export function SaveDialog({ mode, holsterName, onConfirm, onCancel }: SaveDialogProps) {
  const [name, setName] = useState(() => defaultFileName(mode));
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    // Focused with the whole name selected, so typing replaces it.
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  const confirm = () => {
    const trimmed = name.trim();
    if (trimmed !== '') onConfirm(trimmed);
  };

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLInputElement>) => {
    // The window's paste handler must never see keys typed here.
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      confirm();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    }
  };

  const title = mode === 'image' ? 'Save screenshot' : 'Save note';
  return (
    <div class="save-dialog-overlay">
      <div class="save-dialog" role="dialog" aria-modal="true" aria-labelledby="save-dialog-title">
        <div class="save-dialog-header">
          <h2 id="save-dialog-title" class="save-dialog-title">
            {title}
          </h2>
          <div class="save-dialog-target text-xxs">
            {holsterName === null ? '→' : `→ ${holsterName}`}
          </div>
        </div>
        <div class="save-dialog-body">
          <div class="save-dialog-name transition-fast">
            <input
              ref={inputRef}
              type="text"
              class="save-dialog-input"
              placeholder="filename"
              aria-label="File name"
              spellcheck={false}
              value={name}
              onInput={(event) => setName(event.currentTarget.value)}
              onKeyDown={onKeyDown}
            />
            <span class="save-dialog-ext text-xxs">{mode === 'image' ? '.png' : '.txt'}</span>
          </div>
        </div>
        <div class="save-dialog-footer">
          <button type="button" class="save-dialog-cancel transition-fast" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" class="save-dialog-save transition-fast" onClick={confirm}>
            Save
          </button>
        </div>
      </div>
    </div>
  );
}
