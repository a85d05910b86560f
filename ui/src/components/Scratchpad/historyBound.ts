import { history, historyField } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import type { Extension, Transaction } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { joinsSameKind, lastEditKind } from './historySteps';

// The scratchpad's undo history, its steps made as in a text area, keeps the last MAX_STEPS steps
// or MAX_HISTORY_CHARS characters of recorded text, whichever is less.
export const MAX_STEPS = 1000;
export const MAX_HISTORY_CHARS = 8 * 1024 * 1024;

// The history trims a branch back to minDepth + 1 steps once it holds minDepth + 20.
const TRIM_SLACK = 20;
export const boundedHistory: Extension = [
  history({ minDepth: MAX_STEPS - TRIM_SLACK, joinToEvent: joinsSameKind }),
  lastEditKind,
];

// The stored form of a change set: a number keeps that many characters, [n] deletes n, and
// [n, ...lines] replaces n with the lines.
type ChangesJSON = (number | [number, ...string[]])[];
interface EventJSON {
  changes?: ChangesJSON;
}
export interface HistoryJSON {
  done: EventJSON[];
  undone: EventJSON[];
}

function eventChars(event: EventJSON): number {
  let chars = 0;
  for (const part of event.changes ?? []) {
    if (typeof part === 'number' || part.length < 2) continue;
    for (let i = 1; i < part.length; i++) chars += (part[i] as string).length;
    chars += part.length - 2; // the line breaks between the lines
  }
  return chars;
}

export const historyChars = (json: HistoryJSON) =>
  [...json.done, ...json.undone].reduce((sum, event) => sum + eventChars(event), 0);

// Drops the oldest undo steps, then the farthest redo steps, until the text they hold is within
// `limit`. The most recent steps are the ones a slip is mended with.
export function trimHistory(json: HistoryJSON, limit: number): HistoryJSON {
  const done = [...json.done];
  const undone = [...json.undone];
  let chars = historyChars(json);
  while (chars > limit && done.length > 0) chars -= eventChars(done.shift()!);
  while (chars > limit && undone.length > 0) chars -= eventChars(undone.shift()!);
  return { done, undone };
}

const changedChars = (tr: Transaction) => {
  let chars = 0;
  tr.changes.iterChanges((fromA, toA, _fromB, _toB, inserted) => {
    chars += toA - fromA + inserted.length;
  });
  return chars;
};

// Keeps the history's text within the limit. The text of every change is added to an upper
// estimate; only when the estimate passes the limit is the history measured, and trimmed if it
// really holds more. A trim builds the editor's state again with the same text, selection and
// extensions; the view keeps its element, focus and scroll position.
export class HistoryBound {
  private estimate = 0;

  constructor(
    private readonly extensions: () => Extension,
    private readonly limit: number = MAX_HISTORY_CHARS,
  ) {}

  afterUpdate(view: EditorView, transactions: readonly Transaction[]): void {
    for (const tr of transactions) if (tr.docChanged) this.estimate += changedChars(tr);
    if (this.estimate <= this.limit) return;
    const json = view.state.toJSON({ history: historyField }) as { history: HistoryJSON };
    const held = historyChars(json.history);
    const target = Math.floor(this.limit * 0.75);
    if (held > target) {
      const trimmed = trimHistory(json.history, target);
      const state = EditorState.fromJSON(
        { ...json, history: trimmed },
        { extensions: this.extensions() },
        { history: historyField },
      );
      const { scrollTop } = view.scrollDOM;
      view.setState(state);
      view.scrollDOM.scrollTop = scrollTop;
      this.estimate = historyChars(trimmed);
    } else {
      this.estimate = held;
    }
  }
}
