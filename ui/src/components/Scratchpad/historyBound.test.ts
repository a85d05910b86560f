import { afterEach, describe, expect, it } from 'vitest';
import { isolateHistory, undo, undoDepth } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { HistoryBound, MAX_STEPS, boundedHistory, historyChars, trimHistory } from './historyBound';
import type { HistoryJSON } from './historyBound';

let view: EditorView | undefined;
afterEach(() => {
  view?.destroy();
  view = undefined;
});

// An editor with the bounded history, its text bounded to `limit` characters.
function editor(doc: string, limit?: number) {
  const extensions = () => boundedHistory;
  const bound = new HistoryBound(extensions, limit);
  view = new EditorView({
    parent: document.body,
    state: EditorState.create({ doc, extensions: extensions() }),
    dispatchTransactions(transactions, target) {
      target.update(transactions);
      bound.afterUpdate(target, transactions);
    },
  });
  return view;
}

// One step of its own: `insert` replaces from..to.
const step = (target: EditorView, from: number, to: number, insert: string) =>
  target.dispatch({ changes: { from, to, insert }, annotations: isolateHistory.of('full'), userEvent: 'input' });

const undoAll = (target: EditorView) => {
  let steps = 0;
  while (undo(target)) steps++;
  return steps;
};

describe('historyChars and trimHistory', () => {
  // Undo steps hold the text they put back: here 'abc' (3), 'de\nf' (4) and nothing.
  const json: HistoryJSON = {
    done: [{ changes: [[0, 'abc'], 5] }, { changes: [2, [1, 'de', 'f']] }, { changes: [[4]] }],
    undone: [{ changes: [[0, 'xy']] }],
  };

  it('counts the text every step holds, line breaks included', () => {
    expect(historyChars(json)).toBe(9);
    expect(historyChars({ done: [], undone: [] })).toBe(0);
  });

  it.each([
    [9, 3, 1],
    [8, 2, 1],
    [6, 2, 1],
    [2, 1, 1],
    [1, 0, 0],
  ])('within %i characters keeps the last %i undo steps and %i redo steps', (limit, done, undone) => {
    const trimmed = trimHistory(json, limit);
    expect(trimmed.done).toEqual(json.done.slice(json.done.length - done));
    expect(trimmed.undone).toEqual(json.undone.slice(json.undone.length - undone));
    expect(historyChars(trimmed)).toBeLessThanOrEqual(limit);
  });
});

describe('HistoryBound', () => {
  it(`keeps at most ${MAX_STEPS} steps`, () => {
    const target = editor('');
    for (let i = 0; i < MAX_STEPS + 50; i++) step(target, i, i, 'a');
    expect(undoDepth(target.state)).toBeLessThanOrEqual(MAX_STEPS);
    expect(undoDepth(target.state)).toBeGreaterThan(MAX_STEPS - 25);
  });

  it('lets go of the oldest steps once their text passes the limit, and keeps the text', () => {
    const target = editor('', 1000);
    // Each step replaces the whole text with 300 new characters: undoing it puts 300 back.
    const texts = ['a', 'b', 'c', 'd', 'e', 'f'].map((c) => c.repeat(300));
    for (const text of texts) step(target, 0, target.state.doc.length, text);
    expect(target.state.doc.toString()).toBe(texts[5]);
    const kept = undoAll(target);
    // Three quarters of the limit hold two of the 300-character steps.
    expect(kept).toBe(2);
    expect(target.state.doc.toString()).toBe(texts[3]);
  });

  it('keeps every step while the text stays within the limit', () => {
    const target = editor('', 1000);
    for (let i = 0; i < 20; i++) step(target, 0, target.state.doc.length, String(i).repeat(10));
    expect(undoAll(target)).toBe(20);
    expect(target.state.doc.toString()).toBe('');
  });

  it('keeps the selection and the focus of the editor across a trim', () => {
    const target = editor('', 100);
    target.focus();
    step(target, 0, 0, 'x'.repeat(80));
    target.dispatch({ selection: { anchor: 10, head: 20 } });
    step(target, 0, 80, 'y'.repeat(80));
    target.dispatch({ selection: { anchor: 10, head: 20 } });
    step(target, 0, 0, 'z');
    expect(target.state.doc.toString()).toBe('z' + 'y'.repeat(80));
    expect([target.state.selection.main.anchor, target.state.selection.main.head]).toEqual([11, 21]);
    expect(target.hasFocus).toBe(true);
  });
});
