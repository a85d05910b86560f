import {
  defaultKeymap,
  deleteCharBackwardStrict,
  historyKeymap,
  insertNewline,
  isolateHistory,
  redo,
} from '@codemirror/commands';
import { search, searchKeymap } from '@codemirror/search';
import { Annotation, EditorSelection, EditorState } from '@codemirror/state';
import type { Extension } from '@codemirror/state';
import { EditorView, keymap, placeholder } from '@codemirror/view';
import { HistoryBound, boundedHistory } from './historyBound';
import { scratchpadTheme } from './scratchpadTheme';

export const PLACEHOLDER = 'Notes, prompts, API keys, thoughts...';

// Marks a text that came from elsewhere (loaded, or changed by another part of the window): it
// is already in the window's state, so it is not passed back.
const fromElsewhere = Annotation.define<boolean>();

// The editor lays out only the lines in sight, so a key costs the same at any length. It keeps
// its own undo history, bounded, for as long as it exists. `onEdited` tells of an edit made here;
// the text is left for the caller to read when it needs it, as making one string of a long text
// costs more than the edit itself.
export function createScratchpadEditor(
  parent: HTMLElement,
  text: string,
  onEdited: () => void,
): EditorView {
  const extensions = (): Extension => [
    boundedHistory,
    search({ top: false }),
    // Enter and Backspace as in a plain text area (no indenting, one character at a time), and
    // Ctrl+Shift+Z redoes on every system, as in the window's other fields.
    keymap.of([
      { key: 'Enter', run: insertNewline },
      { key: 'Backspace', run: deleteCharBackwardStrict, shift: deleteCharBackwardStrict },
      { key: 'Mod-Shift-z', run: redo, preventDefault: true },
      ...searchKeymap,
      ...historyKeymap,
      ...defaultKeymap,
    ]),
    EditorView.lineWrapping,
    placeholder(PLACEHOLDER),
    EditorView.contentAttributes.of({
      class: 'scratchpad-text',
      'aria-label': 'Scratchpad',
      'aria-multiline': 'true',
      role: 'textbox',
      spellcheck: 'false',
      autocorrect: 'off',
      autocapitalize: 'off',
    }),
    EditorView.editorAttributes.of({ class: 'scratchpad-editor' }),
    scratchpadTheme,
    EditorView.updateListener.of((update) => {
      if (!update.docChanged) return;
      if (update.transactions.every((tr) => !tr.docChanged || tr.annotation(fromElsewhere))) return;
      onEdited();
    }),
  ];
  const bound = new HistoryBound(extensions);
  const view = new EditorView({
    parent,
    state: EditorState.create({ doc: text, extensions: extensions() }),
    dispatchTransactions(transactions, view) {
      view.update(transactions);
      bound.afterUpdate(view, transactions);
    },
  });
  parent.addEventListener('mousedown', (event) => caretFromEmptySpace(view, parent, event));
  return view;
}

// A press in the empty space around the text (below a short text above all) puts the caret at
// the end, as in a text area, where it would otherwise take the focus away from the text.
function caretFromEmptySpace(view: EditorView, parent: HTMLElement, event: MouseEvent): void {
  const target = event.target;
  if (event.button !== 0) return;
  if (target !== parent && target !== view.dom && target !== view.scrollDOM) return;
  event.preventDefault();
  view.focus();
  view.dispatch({ selection: EditorSelection.cursor(view.state.doc.length), scrollIntoView: true });
}

// Shows a text that came from elsewhere. It is one step of the history like any edit, so that
// it can be undone too; the selection stays where it was as far as the new text reaches.
export function showText(view: EditorView, text: string): void {
  const length = text.length;
  const clamp = (position: number) => Math.min(position, length);
  const ranges = view.state.selection.ranges.map((range) =>
    EditorSelection.range(clamp(range.anchor), clamp(range.head)),
  );
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: text },
    selection: EditorSelection.create(ranges, view.state.selection.mainIndex),
    annotations: [fromElsewhere.of(true), isolateHistory.of('full')],
  });
}
