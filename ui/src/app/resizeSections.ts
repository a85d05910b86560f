export type SectionHeights = [number, number, number];

export const MIN_TASKS = 10;
export const MAX_TASKS = 50;
export const MIN_HOLSTERS = 15;
export const MIN_SCRATCHPAD = 10;
export const MAX_SCRATCHPAD = 45;

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

// New section heights (percent) while handle 0 (Tasks|Holsters) or 1 (Holsters|Scratchpad) is
// dragged. Always computed from the heights at the press, so returning to the start restores them
// exactly.
export function resizeSections(
  handle: 0 | 1,
  start: Readonly<SectionHeights>,
  deltaPx: number,
  areaHeightPx: number,
): SectionHeights {
  const [t0, m0, b0] = start;
  if (!(areaHeightPx > 0) || !Number.isFinite(deltaPx)) return [t0, m0, b0];
  const delta = (deltaPx / areaHeightPx) * 100;
  if (handle === 0) {
    const t = clamp(t0 + delta, MIN_TASKS, MAX_TASKS);
    const m = Math.max(MIN_HOLSTERS, m0 - (t - t0));
    const b = Math.max(MIN_SCRATCHPAD, 100 - t - m);
    return [t, m, b];
  }
  const t = t0;
  const wanted = clamp(b0 - delta, MIN_SCRATCHPAD, MAX_SCRATCHPAD);
  const m = Math.max(MIN_HOLSTERS, 100 - t - wanted);
  const b = Math.max(MIN_SCRATCHPAD, 100 - t - m);
  return [t, m, b];
}
