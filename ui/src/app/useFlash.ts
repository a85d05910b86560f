import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

export const FLASH_MS = 2000;

// A new message replaces the shown one and gets its own full time on screen.
export function useFlash(): { flashText: string | null; showFlash(text: string): void } {
  const [flashText, setFlashText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const showFlash = useCallback((text: string) => {
    if (timer.current !== null) clearTimeout(timer.current);
    setFlashText(text);
    timer.current = setTimeout(() => {
      timer.current = null;
      setFlashText(null);
    }, FLASH_MS);
  }, []);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  return { flashText, showFlash };
}
