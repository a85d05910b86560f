// Moving one entry a place up or down the shown list, from the keyboard or a row's menu.

export type Step = -1 | 1;

// The entry swaps places with its nearest neighbour in `step`'s direction among those of its own
// group (`sameGroup`), so a list shown in groups (open tasks above done ones) moves the entry one
// shown row. Null when the entry is at its group's end or not in the list.
export function stepInList<T extends { id: string }>(
  list: readonly T[],
  id: string,
  step: Step,
  sameGroup: (a: T, b: T) => boolean = () => true,
): T[] | null {
  const from = list.findIndex((entry) => entry.id === id);
  if (from < 0) return null;
  const entry = list[from];
  for (let at = from + step; at >= 0 && at < list.length; at += step) {
    if (!sameGroup(entry, list[at])) continue;
    const moved = [...list];
    moved.splice(from, 1);
    moved.splice(at, 0, entry);
    return moved;
  }
  return null;
}
