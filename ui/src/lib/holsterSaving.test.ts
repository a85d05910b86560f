import { describe, expect, it } from 'vitest';
import { normalizeAppData } from '../app/normalizeAppData';
import { savedFileName } from '../app/saveFileName';
import {
  DEFAULT_IMAGE_TEMPLATE,
  localTimeText,
  savingChoices,
  storedSaving,
  usableSaving,
  withSaving,
} from './holsterSaving';

const plain = { id: 'h1', name: 'Shots', path: '/home/ann/Shots' };

describe('holster saving choices', () => {
  it('a holster stored without choices saves as before: date names, PNG', () => {
    expect(savingChoices(plain)).toEqual({
      imageTemplate: DEFAULT_IMAGE_TEMPLATE,
      noteTemplate: 'note-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}',
      counterWidth: 3,
      restartsDaily: false,
      format: 'png',
      quality: 90,
    });
  });

  it.each([
    ['jpeg', undefined, 90],
    ['webp', undefined, 80],
    ['webp', 35, 35],
  ] as const)('%s with quality %s uses %i', (imageFormat, imageQuality, quality) => {
    expect(savingChoices({ imageFormat, imageQuality }).quality).toBe(quality);
  });

  it('stores only what differs from the defaults, and reads it back the same', () => {
    expect(storedSaving(savingChoices(plain))).toEqual({});
    const changed = {
      imageTemplate: 'inv-{n}',
      noteTemplate: 'note-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}',
      counterWidth: 5,
      restartsDaily: true,
      format: 'webp' as const,
      quality: 80,
    };
    const stored = storedSaving(changed);
    expect(stored).toEqual({
      imageNameTemplate: 'inv-{n}',
      counterWidth: 5,
      counterRestartsDaily: true,
      imageFormat: 'webp',
    });
    expect(savingChoices(stored)).toEqual(changed);
  });

  it('replacing the choices drops the old ones and keeps the rest of the holster', () => {
    const before = { ...plain, imageFormat: 'jpeg' as const, imageQuality: 70, other: 'kept' };
    expect(withSaving(before, { counterWidth: 2 })).toEqual({
      ...plain,
      other: 'kept',
      counterWidth: 2,
    });
  });

  it.each([
    ['imageNameTemplate', 'a/b'],
    ['imageNameTemplate', '   '],
    ['noteNameTemplate', 7],
    ['counterWidth', 0],
    ['counterWidth', 10],
    ['counterWidth', 2.5],
    ['counterRestartsDaily', 'yes'],
    ['imageFormat', 'gif'],
    ['imageQuality', 101],
    ['imageQuality', null],
  ])('drops a stored %s of %o', (key, value) => {
    expect(usableSaving({ ...plain, [key]: value })).toEqual({});
  });

  it('a loaded state keeps good choices and repairs bad ones, holster and all else kept', () => {
    const good = { ...plain, imageNameTemplate: 'inv-{n}', imageFormat: 'jpeg', imageQuality: 75 };
    const bad = { id: 'h2', name: 'B', path: '/b', imageFormat: 'tiff', counterWidth: 4 };
    const clean = normalizeAppData({ holsters: [good] });
    expect(clean).toEqual({ data: expect.objectContaining({ holsters: [good] }), repaired: false });
    const mended = normalizeAppData({ holsters: [good, bad] });
    expect(mended.repaired).toBe(true);
    expect(mended.data.holsters).toEqual([good, { id: 'h2', name: 'B', path: '/b', counterWidth: 4 }]);
  });

  it('writes the local time as the host reads it', () => {
    expect(localTimeText(new Date(2025, 2, 7, 9, 5, 2))).toBe('2025-03-07 09:05:02');
  });

  it.each([
    ['shot', 'jpeg', 'shot.jpg'],
    ['shot.JPEG', 'jpeg', 'shot.JPEG'],
    ['shot.Jpg', 'jpeg', 'shot.Jpg'],
    ['shot', 'webp', 'shot.webp'],
    ['shot.png', 'webp', 'shot.png.webp'],
    ['shot', 'png', 'shot.png'],
  ] as const)('names %s saved as %s %s', (name, format, file) => {
    expect(savedFileName(name, 'image', format)).toBe(file);
  });
});
