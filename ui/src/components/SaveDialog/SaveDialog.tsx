import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { cycleFocus } from '../../lib/focusCycle';
import { isCommitEnter, isComposing } from '../../lib/keys';
import { defaultFileName } from '../../lib/defaultFileName';
import { replaceNote } from '../../lib/platformTexts';
import { ImagePreview } from '../ImagePreview/ImagePreview';
import { NotePreview } from '../NotePreview/NotePreview';
import type { SaveMode } from '../../state/types';
import type { OnExisting } from '../../lib/commands';
import type { SaveConflict } from '../../app/useSaveFlow';
import type { TypedAhead } from '../../app/typeAhead';
import { ModalDialog } from '../ModalDialog/ModalDialog';
import './SaveDialog.css';

export interface SaveDialogProps {
  mode: SaveMode;
  holsterName: string | null;
  // The name offered; the date and time when not given.
  defaultName?: string;
  // The fixed label after the name: the extension the file gets.
  extension?: string;
  // The pasted picture (PNG as base64), shown small above the name.
  image?: string | null;
  // The text a note will hold, its first lines shown above the name.
  note?: string | null;
  // The confirmed save is on its way: Save does nothing more until it has settled.
  saving?: boolean;
  // The name last asked for is taken: Replace and Keep both are offered while it stays typed.
  conflict?: SaveConflict | null;
  // Why the last save failed (or that the folder is gone), said under the name.
  problem?: string | null;
  // Takes the keys typed before the dialog came (while the clipboard was read): they replace the
  // offered name, an Enter among them saves at once and an Escape cancels.
  takeTyped?(): TypedAhead | null;
  onConfirm(name: string, onExisting?: OnExisting): void;
  onCancel(): void;
}

const FOCUSABLE = 'textarea, button:not([disabled])';

// A file name holds no line breaks; one pasted into the field is a space.
const oneLine = (text: string) => text.replace(/\r\n|[\r\n]/g, ' ');

// The field wraps a name too long for one line (the default one at large text sizes) and grows
// to show all of it.
function fitHeight(field: HTMLTextAreaElement | null) {
  if (!field) return;
  field.style.height = 'auto';
  field.style.height = `${field.scrollHeight}px`;
}

// Asks for the file name. It is mounted afresh for every save, so the default name is the time
// at which the dialog came up. It is modal: the focus stays inside, Tab cycles its controls and
// Escape anywhere in it cancels.
export function SaveDialog({
  mode,
  holsterName,
  defaultName,
  extension,
  image = null,
  note = null,
  saving = false,
  conflict = null,
  problem = null,
  takeTyped,
  onConfirm,
  onCancel,
}: SaveDialogProps) {
  const [name, setName] = useState(() => defaultName ?? defaultFileName(mode));
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const cardRef = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => fitHeight(inputRef.current), [name]);

  // Before any further key can arrive: the keys typed so far are taken, and the field has the
  // focus for the next ones.
  useLayoutEffect(() => {
    const field = inputRef.current;
    const typed = takeTyped?.() ?? null;
    if (typed?.escape) return onCancel();
    field?.focus();
    if (field === null || typed === null || typed.text === '') {
      // Focused with the whole name selected, so typing replaces it.
      field?.select();
    } else {
      // A name begun before the dialog came goes on where it ended.
      field.value = oneLine(typed.text);
      setName(field.value);
      field.setSelectionRange(field.value.length, field.value.length);
    }
    if (typed?.enter) confirm(undefined, field?.value);
  }, []);

  // A failed save leaves the name selected, so that typing a new one replaces it: at once, with
  // the message, before any further key.
  useLayoutEffect(() => {
    if (problem === null || conflict !== null) return;
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [problem, conflict]);

  // Only for the very name the question was about: an edited name is asked about afresh.
  const asking = conflict !== null && conflict.name === name.trim() ? conflict : null;

  const confirm = (onExisting: OnExisting = 'ask', typedName = name) => {
    const trimmed = typedName.trim();
    if (trimmed !== '' && !saving) onConfirm(trimmed, onExisting);
  };

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    // The window's shortcuts (Ctrl+V above all) must never see keys pressed in the dialog.
    event.stopPropagation();
    if (isComposing(event)) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    } else if (event.key === 'Tab') {
      cycleFocus(event, cardRef.current, FOCUSABLE);
    } else if (isCommitEnter(event) && event.target === inputRef.current) {
      event.preventDefault();
      confirm();
    }
  };

  const title = mode === 'image' ? 'Save screenshot' : 'Save note';
  return (
    <ModalDialog
      titleId="save-dialog-title"
      title={title}
      target={holsterName}
      cardRef={cardRef}
      refocus={() => inputRef.current?.focus()}
      onKeyDown={onKeyDown}
    >
        <div class="save-dialog-body">
          {mode === 'image' && image !== null && <ImagePreview image={image} />}
          {mode === 'text' && note !== null && note.trim() !== '' && <NotePreview text={note} />}
          <div class="save-dialog-name transition-fast">
            <textarea
              ref={inputRef}
              rows={1}
              class="save-dialog-input"
              placeholder="filename"
              aria-label="File name"
              aria-multiline="false"
              spellcheck={false}
              value={name}
              onInput={(event) => {
                const typed = event.currentTarget.value;
                const cleaned = oneLine(typed);
                if (cleaned !== typed) event.currentTarget.value = cleaned;
                setName(cleaned);
              }}
            />
            <span class="save-dialog-ext text-xxs">
              {extension ?? (mode === 'image' ? '.png' : '.txt')}
            </span>
          </div>
          {problem !== null && asking === null && (
            <p class="save-dialog-problem text-xxs" role="alert">
              {problem}
            </p>
          )}
          {asking !== null && (
            <div class="save-dialog-conflict text-xxs" role="alert">
              <p class="save-dialog-conflict-title">{`${asking.file} already exists.`}</p>
              <p class="save-dialog-conflict-note">
                {replaceNote(asking.canTrash)}
              </p>
            </div>
          )}
        </div>
        <div class="save-dialog-footer">
          <button type="button" class="save-dialog-cancel transition-fast" onClick={onCancel}>
            Cancel
          </button>
          {asking === null ? (
            <button
              type="button"
              class="save-dialog-save transition-fast"
              aria-disabled={saving}
              onClick={() => confirm()}
            >
              Save
            </button>
          ) : (
            <>
              <button
                type="button"
                class="save-dialog-save transition-fast"
                aria-disabled={saving}
                onClick={() => confirm('keepBoth')}
              >
                Keep both
              </button>
              <button
                type="button"
                class="save-dialog-replace transition-fast"
                aria-disabled={saving}
                onClick={() => confirm('replace')}
              >
                Replace
              </button>
            </>
          )}
        </div>
    </ModalDialog>
  );
}
