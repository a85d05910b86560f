import { useEffect, useRef } from 'preact/hooks';
import { isCtrlLetter, isTextField } from './pasteShortcut';

// Ctrl+Z outside the text fields (which keep their own undo) runs the flash message's action,
// such as putting back a deleted task, while the message is shown.
export function useFlashActionKey(enabled: boolean, runFlashAction: () => boolean): void {
  const run = useRef(runFlashAction);
  run.current = runFlashAction;

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isCtrlLetter(event, 'z') || isTextField(document.activeElement)) return;
      if (run.current()) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled]);
}
