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
  durationMs?: number;
  // The file a save just wrote: the message can be dragged out as that file.
  file?: DraggableFile;
}

export interface Flash {
  text: string;
  action: FlashAction | null;
  file: DraggableFile | null;
}

export interface FlashState {
  flash: Flash | null;
  showFlash(text: string, options?: FlashOptions): void;
  // Runs the shown message's action, if it has one, and takes the message away.
  runFlashAction(): boolean;
  // While held (the pointer on the message), the message stays; on release it gets its full
  // time again.
  holdFlash(held: boolean): void;
}

// A new message replaces the shown one (and its action) and gets its own full time on screen.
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
      replace({ text, action: options.action ?? null, file: options.file ?? null });
      duration.current = options.durationMs ?? FLASH_MS;
      timer.current = setTimeout(() => replace(null), duration.current);
    },
    [replace],
  );

  const runFlashAction = useCallback(() => {
    const action = shown.current?.action;
    if (!action) return false;
    replace(null);
    action.run();
    return true;
  }, [replace]);

  const holdFlash = useCallback(
    (held: boolean) => {
      if (shown.current === null) return;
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

  return { flash, showFlash, runFlashAction, holdFlash };
}
