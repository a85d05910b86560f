import { describe, expect, it } from 'vitest';
import { logoKeyName, openFolderTitle, replaceNote } from './platformTexts';

const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120.0';

describe('openFolderTitle', () => {
  it.each([
    [LINUX, 'Open in file manager'],
    ['Mozilla/5.0 (X11; FreeBSD amd64) AppleWebKit/605.1.15', 'Open in file manager'],
    [WINDOWS, 'Open in Explorer'],
  ])('for %s says %j', (agent, title) => {
    expect(openFolderTitle(agent)).toBe(title);
  });
});

describe('replaceNote', () => {
  it.each([
    [LINUX, true, 'Replace moves the old file to the Trash.'],
    [LINUX, false, 'This folder has no Trash: Replace deletes the old file.'],
    [WINDOWS, true, 'Replace moves the old file to the Recycle Bin.'],
    [WINDOWS, false, 'This folder has no Recycle Bin: Replace deletes the old file.'],
  ])('for %s with a bin: %s says %j', (agent, canTrash, note) => {
    expect(replaceNote(canTrash, agent)).toBe(note);
  });
});

describe('logoKeyName', () => {
  it.each([
    [LINUX, 'Super'],
    [WINDOWS, 'Win'],
  ])('for %s is %j', (agent, name) => {
    expect(logoKeyName(agent)).toBe(name);
  });
});
