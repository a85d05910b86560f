import type { Holster, HolsterSaving, ImageFormat, SaveMode } from '../state/types';
import { nextFileName } from './commands';
import { defaultFileName } from './defaultFileName';

// The names a holster gives without a template of its own: the date and time, as always.
export const DEFAULT_IMAGE_TEMPLATE = 'screenshot-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}';
export const DEFAULT_NOTE_TEMPLATE = 'note-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}';
export const DEFAULT_COUNTER_WIDTH = 3;
export const MAX_COUNTER_WIDTH = 9;
export const MAX_TEMPLATE_LENGTH = 200;
export const IMAGE_FORMATS: readonly ImageFormat[] = ['png', 'jpeg', 'webp'];
export const FORMAT_LABELS: Record<ImageFormat, string> = { png: 'PNG', jpeg: 'JPEG', webp: 'WebP' };
// What the common tools default to for each.
export const DEFAULT_QUALITY: Record<Exclude<ImageFormat, 'png'>, number> = { jpeg: 90, webp: 80 };

export interface SavingChoices {
  imageTemplate: string;
  noteTemplate: string;
  counterWidth: number;
  restartsDaily: boolean;
  format: ImageFormat;
  quality: number;
}

export function savingChoices(holster: Partial<Holster>): SavingChoices {
  const format = holster.imageFormat ?? 'png';
  return {
    imageTemplate: holster.imageNameTemplate ?? DEFAULT_IMAGE_TEMPLATE,
    noteTemplate: holster.noteNameTemplate ?? DEFAULT_NOTE_TEMPLATE,
    counterWidth: holster.counterWidth ?? DEFAULT_COUNTER_WIDTH,
    restartsDaily: holster.counterRestartsDaily ?? false,
    format,
    quality: holster.imageQuality ?? (format === 'png' ? DEFAULT_QUALITY.jpeg : DEFAULT_QUALITY[format]),
  };
}

// Only what differs from the defaults is stored, so an untouched holster stays as it was.
export function storedSaving(choices: SavingChoices): HolsterSaving {
  const stored: HolsterSaving = {};
  if (choices.imageTemplate !== DEFAULT_IMAGE_TEMPLATE) stored.imageNameTemplate = choices.imageTemplate;
  if (choices.noteTemplate !== DEFAULT_NOTE_TEMPLATE) stored.noteNameTemplate = choices.noteTemplate;
  if (choices.counterWidth !== DEFAULT_COUNTER_WIDTH) stored.counterWidth = choices.counterWidth;
  if (choices.restartsDaily) stored.counterRestartsDaily = true;
  if (choices.format !== 'png') {
    stored.imageFormat = choices.format;
    if (choices.quality !== DEFAULT_QUALITY[choices.format]) stored.imageQuality = choices.quality;
  }
  return stored;
}

export const SAVING_KEYS: readonly (keyof HolsterSaving)[] = [
  'imageNameTemplate',
  'noteNameTemplate',
  'counterWidth',
  'counterRestartsDaily',
  'imageFormat',
  'imageQuality',
];

// The holster with its saving choices replaced by `saving` (absent members back to defaults).
export function withSaving(holster: Holster, saving: HolsterSaving): Holster {
  const next: Holster = { ...holster };
  for (const key of SAVING_KEYS) delete next[key];
  return { ...next, ...saving };
}

const isWholeIn = (value: unknown, low: number, high: number): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high;

const isTemplate = (value: unknown): value is string =>
  typeof value === 'string' &&
  value.trim() !== '' &&
  value.length <= MAX_TEMPLATE_LENGTH &&
  !/[/\\\0]/.test(value);

// A stored member of the wrong shape is dropped (its default applies); the others are kept.
export function usableSaving(holster: object): HolsterSaving {
  const stored = holster as Record<string, unknown>;
  const saving: HolsterSaving = {};
  if (isTemplate(stored.imageNameTemplate)) saving.imageNameTemplate = stored.imageNameTemplate;
  if (isTemplate(stored.noteNameTemplate)) saving.noteNameTemplate = stored.noteNameTemplate;
  if (isWholeIn(stored.counterWidth, 1, MAX_COUNTER_WIDTH)) saving.counterWidth = stored.counterWidth;
  if (typeof stored.counterRestartsDaily === 'boolean') {
    saving.counterRestartsDaily = stored.counterRestartsDaily;
  }
  if (IMAGE_FORMATS.includes(stored.imageFormat as ImageFormat)) {
    saving.imageFormat = stored.imageFormat as ImageFormat;
  }
  if (isWholeIn(stored.imageQuality, 1, 100)) saving.imageQuality = stored.imageQuality;
  return saving;
}

export function imageExtension(format: ImageFormat): string {
  return format === 'jpeg' ? '.jpg' : `.${format}`;
}

const pad2 = (value: number) => String(value).padStart(2, '0');

// The page's local time as the host reads it: "YYYY-MM-DD hh:mm:ss".
export function localTimeText(now: Date): string {
  const date = `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
  return `${date} ${pad2(now.getHours())}:${pad2(now.getMinutes())}:${pad2(now.getSeconds())}`;
}

export function templateFor(choices: SavingChoices, mode: SaveMode): string {
  return mode === 'image' ? choices.imageTemplate : choices.noteTemplate;
}

// The name offered for a save into the holster now: its template with the counter taken from the
// folder. A template the host refuses falls back to the date and time, so a save is never held
// up by a name.
export async function offeredName(
  holster: Holster,
  mode: SaveMode,
  now: Date = new Date(),
): Promise<string> {
  const choices = savingChoices(holster);
  try {
    const name: unknown = await nextFileName(
      holster.path,
      templateFor(choices, mode),
      localTimeText(now),
      choices.counterWidth,
      choices.restartsDaily,
    );
    if (typeof name === 'string' && name.trim() !== '') return name;
  } catch {
    // Falls through to the date and time.
  }
  return defaultFileName(mode, now);
}
