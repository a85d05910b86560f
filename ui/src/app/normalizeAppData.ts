import type { AppData, Holster, Task } from '../state/types';
import { freshAppData } from './defaultAppData';
import { effectiveFontSize } from './fontSize';
import { usableSaving, withSaving } from '../lib/holsterSaving';

// The store file may have been edited by hand or damaged: members of the wrong shape fall back to
// their defaults and malformed list entries are skipped, so the view never meets a value it cannot
// draw. Members this version does not know are kept and written back untouched. What was dropped
// or replaced is reported, so that the caller can keep the stored original aside.

type JsonObject = Record<string, unknown>;

export interface NormalizedAppData {
  data: AppData;
  // True when a stored member is not used as it was; a member that is simply absent is not.
  repaired: boolean;
}

export function isRecord(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

type FieldKind = 'string' | 'boolean';

function hasFields(value: unknown, fields: Record<string, FieldKind>): boolean {
  return isRecord(value) && Object.entries(fields).every(([key, kind]) => typeof value[key] === kind);
}

const isTask = (value: unknown): value is Task =>
  hasFields(value, { id: 'string', text: 'string', done: 'boolean' });

const isHolster = (value: unknown): value is Holster =>
  hasFields(value, { id: 'string', name: 'string', path: 'string' });

function isSectionHeights(value: unknown): value is [number, number, number] {
  return (
    Array.isArray(value) &&
    value.length === 3 &&
    value.every((n) => typeof n === 'number' && Number.isFinite(n) && n >= 0)
  );
}

// Strings, numbers and null compare directly; lists and records by their JSON text.
function sameValue(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

export function normalizeAppData(stored: JsonObject): NormalizedAppData {
  const data = usableAppData(stored);
  const repaired = Object.keys(freshAppData()).some(
    (key) => stored[key] !== undefined && !sameValue(stored[key], data[key as keyof AppData]),
  );
  return { data, repaired };
}

function usableAppData(stored: JsonObject): AppData {
  const data: AppData = { ...freshAppData(), ...stored };
  const defaults = freshAppData();
  data.tasks = Array.isArray(stored.tasks) ? stored.tasks.filter(isTask) : defaults.tasks;
  // A holster's saving choices of the wrong shape fall back to their defaults; the holster stays.
  data.holsters = Array.isArray(stored.holsters)
    ? stored.holsters.filter(isHolster).map((holster) => withSaving(holster, usableSaving(holster)))
    : defaults.holsters;
  if (typeof data.scratchpad !== 'string') data.scratchpad = defaults.scratchpad;
  if (typeof data.activeHolsterId !== 'string') data.activeHolsterId = null;
  data.sectionHeights = isSectionHeights(stored.sectionHeights)
    ? [...stored.sectionHeights]
    : defaults.sectionHeights;
  data.fontSize = effectiveFontSize(stored.fontSize);
  return data;
}
