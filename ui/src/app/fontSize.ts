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

// rem sizes across the interface follow the root element's font size.
export function applyRootFontSize(size: number): void {
  document.documentElement.style.fontSize = `${size}px`;
}
