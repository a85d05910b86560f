import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { DraggableFile } from '../lib/commands';

export const FLASH_MS = 2000;

// A button in the message, such as "Undo"; running it also takes the message away.
export interface FlashAction {
  label: string;
  run(): void;
}

export interface FlashOptions {
  action?: FlashAction;
  // A failure: shown in the error colour, announced at once, and kept until it is dismissed or
  // the user does something else. Texts that begin "Error: " are failures unless told otherwise.
  error?: boolean;
  durationMs?: number;
  // The file a save just wrote: the message can be dragged out as that file.
  file?: DraggableFile;
}

export interface Flash {
  text: string;
  action: FlashAction | null;
  file: DraggableFile | null;
  error: boolean;
}

export interface FlashState {
  flash: Flash | null;
  showFlash(text: string, options?: FlashOptions): void;
  // Takes the shown message away (the error's close button).
  dismissFlash(): void;
  // Runs the shown message's action, if it has one, and takes the message away.
  runFlashAction(): boolean;
  // While held (the pointer on the message), the message stays; on release it gets its full
  // time again.
  holdFlash(held: boolean): void;
}

export const isErrorText = (text: string) => text.startsWith('Error: ');

// A key that only modifies the next one is not an action of its own.
const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'OS']);

// A new message replaces the shown one (and its action) and gets its own full time on screen; an
// error stays until dismissed, replaced, or the user's next key or press elsewhere.
export function useFlash(): FlashState {
  const [flash, setFlash] = useState<Flash | null>(null);
  const shown = useRef<Flash | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const duration = useRef(FLASH_MS);

  const replace = useCallback((next: Flash | null) => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    shown.current = next;
    setFlash(next);
  }, []);

  const showFlash = useCallback(
    (text: string, options: FlashOptions = {}) => {
      const error = options.error ?? isErrorText(text);
      replace({ text, action: options.action ?? null, file: options.file ?? null, error });
      duration.current = options.durationMs ?? FLASH_MS;
      if (!error) timer.current = setTimeout(() => replace(null), duration.current);
    },
    [replace],
  );

  const dismissFlash = useCallback(() => replace(null), [replace]);


  const runFlashAction = useCallback(() => {
    const action = shown.current?.action;
    if (!action) return false;
    replace(null);
    action.run();
    return true;
  }, [replace]);

  const holdFlash = useCallback(
    (held: boolean) => {
      if (shown.current === null || shown.current.error) return;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = held ? null : setTimeout(() => replace(null), duration.current);
    },
    [replace],
  );

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  // The user's next action outside the message ends an error: it has been seen.
  const showingError = flash?.error === true;
  useEffect(() => {
    if (!showingError) return undefined;
    const onAction = (event: Event) => {
      if (event instanceof KeyboardEvent && MODIFIER_KEYS.has(event.key)) return;
      if (event.target instanceof Element && event.target.closest('.flash-message')) return;
      replace(null);
    };
    window.addEventListener('keydown', onAction, true);
    window.addEventListener('mousedown', onAction, true);
    return () => {
      window.removeEventListener('keydown', onAction, true);
      window.removeEventListener('mousedown', onAction, true);
    };
  }, [showingError, replace]);

  return { flash, showFlash, dismissFlash, runFlashAction, holdFlash };
}
