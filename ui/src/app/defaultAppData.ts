import type { AppData } from '../state/types';

export const DEFAULT_SECTION_HEIGHTS: readonly [number, number, number] = [25, 50, 25];

// The state of a first run. Frozen so that nobody edits the shared template by accident.
export const defaultAppData: Readonly<AppData> = Object.freeze({
  tasks: [],
  holsters: [],
  scratchpad: '',
  activeHolsterId: null,
  sectionHeights: [...DEFAULT_SECTION_HEIGHTS] as [number, number, number],
  fontSize: 13,
});

// A copy that callers may change freely: no array is shared with the template.
export function freshAppData(): AppData {
  return {
    ...defaultAppData,
    tasks: [],
    holsters: [],
    sectionHeights: [...DEFAULT_SECTION_HEIGHTS] as [number, number, number],
  };
}
