import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/preact';
import { NotePreview, firstLines } from './NotePreview';

afterEach(cleanup);

describe('firstLines', () => {
  it.each([
    ['one line', 'Meeting at 10', ['Meeting at 10'], false],
    ['three lines', 'a\nb\nc', ['a', 'b', 'c'], false],
    ['more than three', 'a\r\nb\rc\nd', ['a', 'b', 'c'], true],
    ['trailing breaks', 'a\nb\n\n\n', ['a', 'b'], false],
    ['an empty line inside', 'a\n\nc', ['a', '', 'c'], false],
    ['one very long line', 'k'.repeat(300), ['k'.repeat(240)], true],
    ['long lines share the bound', `${'x'.repeat(200)}\n${'y'.repeat(100)}\nz`, ['x'.repeat(200), 'y'.repeat(40)], true],
  ])('%s', (_, text, lines, more) => {
    expect(firstLines(text)).toEqual({ lines, more });
  });
});

describe('NotePreview', () => {
  it('shows the first lines, and "…" when more follows', () => {
    render(<NotePreview text={'first\nsecond\nthird\nfourth'} />);
    const preview = screen.getByLabelText('The note begins');
    expect([...preview.querySelectorAll('.note-preview-line')].map((line) => line.textContent)).toEqual([
      'first',
      'second',
      'third',
    ]);
    expect(preview.textContent).toContain('…');
    expect(preview.textContent).not.toContain('fourth');
  });

  it('shows a short note whole, without "…"', () => {
    render(<NotePreview text="just this" />);
    expect(screen.getByLabelText('The note begins').textContent).toBe('just this');
  });
});
