export const MIN_FONT_SIZE = 11;
export const MAX_FONT_SIZE = 17;
export const DEFAULT_FONT_SIZE = 13;

export function clampFontSize(size: number): number {
  return Math.min(MAX_FONT_SIZE, Math.max(MIN_FONT_SIZE, Math.round(size)));
}

// A missing or unusable size reads as the default one.
export function effectiveFontSize(size: unknown): number {
  return typeof size === 'number' && Number.isFinite(size) ? clampFontSize(size) : DEFAULT_FONT_SIZE;
}

const NO_TRANSITIONS = 'no-transitions';

// rem sizes across the interface follow the root element's font size. Transitions are held off
// while the new size takes effect: almost every button and row animates every property, so each
// change would start a size animation on all of them at once, a jolt rather than a fade, and the
// web engine keeps memory for every animation it has run.
export function applyRootFontSize(size: number): void {
  const root = document.documentElement;
  const value = `${size}px`;
  if (root.style.fontSize === value) return;
  root.classList.add(NO_TRANSITIONS);
  root.style.fontSize = value;
  void root.offsetHeight; // lays out with the new size while transitions are off
  root.classList.remove(NO_TRANSITIONS);
}
