import { useEffect, useRef, useState } from 'preact/hooks';
import { recordKey } from './accelerator';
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
}

// Shows the quick-save shortcut; a click records the next key combination, Escape cancels.
export function ShortcutField({ shortcut, onChange }: ShortcutFieldProps) {
  const [recording, setRecording] = useState(false);
  const [hint, setHint] = useState<string | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (recording) buttonRef.current?.focus();
  }, [recording]);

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
    if (recorded.kind === 'accelerator') onChange(recorded.accelerator);
  };

  const label = shortcut?.label || shortcut?.accelerator || '—';
  const message = hint ?? shortcut?.error ?? null;
  const byDesktop = shortcut?.heldByDesktop === true;
  return (
    <div class="shortcut-field" role="group" aria-label="Quick save shortcut">
      <div class="shortcut-field__row">
        <span class="shortcut-field__caption">Quick save</span>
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
            setRecording((on) => !on);
          }}
          onKeyDown={onKeyDown}
          onBlur={() => setRecording(false)}
        >
          {recording ? 'Press keys…' : label}
        </button>
      </div>
      {byDesktop && <div class="shortcut-field__note">{HELD_BY_DESKTOP_NOTE}</div>}
      {message !== null && <div class="shortcut-field__message">{message}</div>}
    </div>
  );
}
