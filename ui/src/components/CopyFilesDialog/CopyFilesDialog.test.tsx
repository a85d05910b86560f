import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/preact';
import type { FilesCount, PastedFile } from '../../lib/commands';
import { COUNTING, CopyFilesDialog, sizeText, totalText } from './CopyFilesDialog';

afterEach(cleanup);

const FILES: PastedFile[] = [
  { name: 'a.txt', isFolder: false },
  { name: 'usr', isFolder: true },
  { name: 'proc', isFolder: true },
];

// The file counted, the second folder in part before the bound, the third never reached.
const PARTLY_COUNTED: FilesCount = {
  files: [
    { bytes: 5, complete: true },
    { bytes: 3_000_000, complete: false },
    { bytes: 0, complete: false },
  ],
  totalBytes: 3_000_005,
  complete: false,
};

describe('the sizes the copy dialog shows', () => {
  it.each([
    [{ bytes: 2500, complete: true }, '2.5 KB'],
    [{ bytes: 0, complete: true }, '0 bytes'],
    [{ bytes: 4_200_000_000, complete: false }, 'more than 4.2 GB'],
    [{ bytes: 1, complete: false }, 'more than 1 byte'],
    [{ bytes: 0, complete: false }, 'not counted'],
  ])('%o is shown as "%s"', (size, text) => {
    expect(sizeText(size)).toBe(text);
  });

  it.each<[PastedFile[], FilesCount | null, string]>([
    [FILES, null, `1 file, 2 folders · ${COUNTING}`],
    [FILES.slice(0, 1), { files: [{ bytes: 5, complete: true }], totalBytes: 5, complete: true }, '1 file · 5 bytes'],
    [FILES, PARTLY_COUNTED, '1 file, 2 folders · more than 3.0 MB'],
  ])('the total line of %o counted as %o is "%s"', (files, counted, text) => {
    expect(totalText(files, counted)).toBe(text);
  });
});

describe('CopyFilesDialog', () => {
  const show = (counted: FilesCount | null) =>
    render(
      <CopyFilesDialog
        files={FILES}
        counted={counted}
        holsterName="Shots"
        onCopy={() => undefined}
        onCancel={() => undefined}
      />,
    );
  const sizes = () =>
    [...document.querySelectorAll('.copy-files-size')].map((size) => size.textContent);

  it('lists the names at once and leaves the sizes blank while counting', () => {
    show(null);
    expect(screen.getByText('usr')).toBeTruthy();
    expect(sizes()).toEqual(['', '', '']);
    expect(screen.getByText(`1 file, 2 folders · ${COUNTING}`)).toBeTruthy();
  });

  it('says "more than" for a tree counted in part and "not counted" for one never walked', () => {
    show(PARTLY_COUNTED);
    expect(sizes()).toEqual(['5 bytes', 'more than 3.0 MB', 'not counted']);
    expect(screen.getByText('1 file, 2 folders · more than 3.0 MB')).toBeTruthy();
  });
});
