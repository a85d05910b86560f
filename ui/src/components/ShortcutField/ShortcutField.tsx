import { useEffect, useRef, useState } from 'preact/hooks';
import { acceleratorLabel, isCommonInPrograms, recordKey } from './accelerator';
import './ShortcutField.css';

export interface ShortcutState {
  accelerator: string;
  label: string;
  error: string | null;
  // The desktop holds it (its portal, in a Wayland session): changed in the desktop's settings.
  heldByDesktop?: boolean;
}

export const HELD_BY_DESKTOP_NOTE = "Set by the desktop: change it in the desktop's keyboard settings";

export interface ShortcutFieldProps {
  shortcut: ShortcutState | null;
  onChange(accelerator: string): void;
  // What the shortcut does, as the row names it.
  caption?: string;
  // A shortcut that may be left unset offers to clear it.
  clearable?: boolean;
}

export const commonInProgramsWarning = (label: string) => `Programs often use ${label} for their own commands.`;

// Shows a global shortcut; a click records the next key combination, Escape cancels. A
// combination programs commonly use for themselves is taken only once the user confirms it.
export function ShortcutField({ shortcut, onChange, caption = 'Quick save', clearable = false }: ShortcutFieldProps) {
  const [recording, setRecording] = useState(false);
  const [hint, setHint] = useState<string | null>(null);
  // A common combination waiting for the user's word.
  const [unconfirmed, setUnconfirmed] = useState<string | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const pickAnotherRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (recording) buttonRef.current?.focus();
  }, [recording]);

  // The safe answer has the focus, so that Enter does not take the combination unread.
  useEffect(() => {
    if (unconfirmed !== null) pickAnotherRef.current?.focus();
  }, [unconfirmed]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (!recording) return;
    event.preventDefault();
    event.stopPropagation();
    const recorded = recordKey(event);
    if (recorded.kind === 'pending') return;
    if (recorded.kind === 'invalid') {
      setHint(recorded.message);
      return;
    }
    setRecording(false);
    setHint(null);
    if (recorded.kind !== 'accelerator') return;
    if (isCommonInPrograms(recorded.accelerator)) setUnconfirmed(recorded.accelerator);
    else onChange(recorded.accelerator);
  };

  const answer = (take: boolean) => {
    const accelerator = unconfirmed;
    setUnconfirmed(null);
    if (take && accelerator !== null) onChange(accelerator);
    else setRecording(true);
  };

  const label = shortcut?.label || (shortcut?.accelerator ? acceleratorLabel(shortcut.accelerator) : '—');
  const message = hint ?? shortcut?.error ?? null;
  const byDesktop = shortcut?.heldByDesktop === true;
  return (
    <div class="shortcut-field" role="group" aria-label={`${caption} shortcut`}>
      <div class="shortcut-field__row">
        <span class="shortcut-field__caption">{caption}</span>
        <span class="shortcut-field__buttons">
          {clearable && !byDesktop && !recording && shortcut?.accelerator && (
            <button
              type="button"
              class="shortcut-field__clear text-xxs transition-fast"
              aria-label={`Clear the ${caption.toLowerCase()} shortcut`}
              title="No shortcut"
              onClick={() => {
                setHint(null);
                setUnconfirmed(null);
                onChange('');
              }}
            >
              Clear
            </button>
          )}
          <button
            ref={buttonRef}
            type="button"
            class={`shortcut-field__keys text-xxs transition-fast${recording ? ' is-recording' : ''}`}
            title={
              byDesktop
                ? HELD_BY_DESKTOP_NOTE
                : recording
                  ? 'Press the new shortcut; Escape cancels'
                  : 'Change the shortcut'
            }
            disabled={byDesktop}
            onClick={() => {
              if (byDesktop) return;
              setHint(null);
              setUnconfirmed(null);
              setRecording((on) => !on);
            }}
            onKeyDown={onKeyDown}
            onBlur={() => setRecording(false)}
          >
            {recording ? 'Press keys…' : label}
          </button>
        </span>
      </div>
      {byDesktop && <div class="shortcut-field__note">{HELD_BY_DESKTOP_NOTE}</div>}
      {message !== null && <div class="shortcut-field__message">{message}</div>}
      {unconfirmed !== null && (
        <div
          class="shortcut-field__confirm"
          role="group"
          aria-label="Confirm the shortcut"
          onKeyDown={(event) => {
            if (event.key !== 'Escape') return;
            event.preventDefault();
            event.stopPropagation();
            setUnconfirmed(null);
            buttonRef.current?.focus();
          }}
        >
          <div class="shortcut-field__warning">{commonInProgramsWarning(acceleratorLabel(unconfirmed))}</div>
          <div class="shortcut-field__answers">
            <button type="button" class="shortcut-field__answer text-xxs transition-fast" onClick={() => answer(true)}>
              Use {acceleratorLabel(unconfirmed)}
            </button>
            <button
              ref={pickAnotherRef}
              type="button"
              class="shortcut-field__answer text-xxs transition-fast"
              onClick={() => answer(false)}
            >
              Pick another
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
