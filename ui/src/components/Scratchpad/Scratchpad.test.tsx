import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { redoDepth, undoDepth } from '@codemirror/commands';
import { EditorView } from '@codemirror/view';
import { Scratchpad } from './Scratchpad';
import { TYPING_PAUSE_MS } from './afterPause';
import { useAppData } from '../../app/useAppData';
import { installFakeHost, removeFakeHost } from '../../app/testing/fakeHost';
import type { Holster } from '../../state/types';

const inbox: Holster = { id: 'h1', name: 'Inbox', path: '/home/u/Inbox' };

function renderPad(text: string, activeHolster: Holster | null = inbox) {
  const onTextChange = vi.fn();
  const onSave = vi.fn();
  const props = { text, activeHolster, onTextChange, onSave };
  const view = render(<Scratchpad {...props} />);
  const area = screen.getByRole('textbox', { name: 'Scratchpad' });
  const editor = EditorView.findFromDOM(area)!;
  return { ...view, props, area, editor, onTextChange, onSave };
}

const saveButton = () => screen.getByRole('button', { name: /→|Save to holster/ });

// An edit as typing makes it: the editor's own input transaction.
function typeAt(editor: EditorView, from: number, to: number, insert: string) {
  editor.dispatch({
    changes: { from, to, insert },
    selection: { anchor: from + insert.length },
    userEvent: 'input.type',
  });
}

// Lets typing rest: the editor passes its text on then.
const painted = () => new Promise<void>((resolve) => setTimeout(resolve, TYPING_PAUSE_MS + 20));

const key = (area: HTMLElement, init: KeyboardEventInit) =>
  fireEvent.keyDown(area, { ctrlKey: true, bubbles: true, cancelable: true, ...init });

// The editor measures its text once a frame is drawn; this document model lays nothing out and
// has no measuring of ranges, so ranges measure as empty here.
const emptyRects = () => Object.assign([], { item: () => null }) as unknown as DOMRectList;
Range.prototype.getClientRects ??= emptyRects;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

afterEach(cleanup);

describe('Scratchpad text', () => {
  it('shows the stored text in a multi-line text box named Scratchpad', () => {
    const { area, editor } = renderPad('hello\nworld');
    expect(editor.state.doc.toString()).toBe('hello\nworld');
    expect(area.getAttribute('aria-multiline')).toBe('true');
    expect(area.getAttribute('contenteditable')).toBe('true');
    expect(area.getAttribute('spellcheck')).toBe('false');
  });

  it('shows the placeholder while empty', () => {
    const { container, editor } = renderPad('');
    const shown = () => container.querySelector('.cm-placeholder')?.textContent ?? null;
    expect(shown()).toBe('Notes, prompts, API keys, thoughts...');
    typeAt(editor, 0, 0, 'a');
    expect(shown()).toBe(null);
  });

  it('passes every change on untrimmed', async () => {
    const { editor, onTextChange } = renderPad('hello');
    typeAt(editor, 5, 5, ' there \n');
    await painted();
    typeAt(editor, 0, 0, '  ');
    await painted();
    expect(onTextChange.mock.calls).toEqual([['hello there \n'], ['  hello there \n']]);
  });

  it('passes the keys of one burst on once, when typing rests', async () => {
    const { editor, onTextChange } = renderPad('note');
    typeAt(editor, 4, 4, ' a');
    typeAt(editor, 6, 6, 'b');
    expect(onTextChange).not.toHaveBeenCalled();
    await painted();
    expect(onTextChange.mock.calls).toEqual([['note ab']]);
  });

  it('follows text that changes from elsewhere, also back to what was typed, without passing it back', async () => {
    const { editor, props, rerender, onTextChange } = renderPad('first');
    typeAt(editor, 0, 5, 'typed');
    await painted();
    rerender(<Scratchpad {...props} text="typed" />);
    rerender(<Scratchpad {...props} text="loaded" />);
    expect(editor.state.doc.toString()).toBe('loaded');
    rerender(<Scratchpad {...props} text="typed" />);
    expect(editor.state.doc.toString()).toBe('typed');
    expect(onTextChange.mock.calls).toEqual([['typed']]);
  });

  it('does not write the text again when it comes back from the window, at any size', async () => {
    const big = 'x'.repeat(100_000);
    const { editor, props, rerender } = renderPad(big);
    typeAt(editor, big.length, big.length, 'y');
    await painted();
    const state = editor.state;
    rerender(<Scratchpad {...props} text={big + 'y'} />);
    rerender(<Scratchpad {...props} text={big + 'y'} activeHolster={null} />);
    expect(editor.state).toBe(state);
  });

  it('keeps the selection where it was, as far as a text from elsewhere reaches', () => {
    const { area, editor, props, rerender } = renderPad('first text');
    area.focus();
    editor.dispatch({ selection: { anchor: 5, head: 2 } });
    rerender(<Scratchpad {...props} text="loaded from elsewhere" />);
    expect([editor.state.selection.main.anchor, editor.state.selection.main.head]).toEqual([5, 2]);
    expect(document.activeElement).toBe(area);
    rerender(<Scratchpad {...props} text="ab" />);
    expect([editor.state.selection.main.anchor, editor.state.selection.main.head]).toEqual([2, 2]);
  });
});

describe('Scratchpad focus by the pointer', () => {
  // Below a short text the press lands on the space the editor stands in, not on its text.
  it.each([
    ['the editor host', (editor: EditorView) => editor.dom.parentElement!],
    ['the editor', (editor: EditorView) => editor.dom],
    ['its scroller', (editor: EditorView) => editor.scrollDOM],
  ])('a press on %s below the text puts the caret at the end of the text', (_, where) => {
    const { area, editor } = renderPad('first\nsecond');
    editor.dispatch({ selection: { anchor: 0 } });
    const pressed = fireEvent.mouseDown(where(editor), { button: 0 });
    expect(pressed).toBe(false);
    expect(document.activeElement).toBe(area);
    expect(editor.state.selection.main.head).toBe('first\nsecond'.length);
  });

  it('leaves a press of another button to the editor', () => {
    const { editor } = renderPad('first\nsecond');
    editor.dispatch({ selection: { anchor: 2 } });
    expect(fireEvent.mouseDown(editor.dom.parentElement!, { button: 2 })).toBe(true);
    expect(editor.state.selection.main.head).toBe(2);
  });
});

describe('Scratchpad keys', () => {
  // As in a plain text area: white space typed at the start of a line is the user's own.
  it.each([
    ['Enter starts a new line without indenting it', 'Enter', 13, '  item', 6, '  item\n'],
    ['Backspace in leading spaces deletes one', 'Backspace', 8, '    item', 4, '   item'],
  ])('%s', async (_what, name, keyCode, text, at, want) => {
    const { area, editor, onTextChange } = renderPad(text);
    area.focus();
    editor.dispatch({ selection: { anchor: at } });
    fireEvent.keyDown(area, { key: name, keyCode, bubbles: true, cancelable: true });
    expect(editor.state.doc.toString()).toBe(want);
    await painted();
    expect(onTextChange).toHaveBeenLastCalledWith(want);
  });
});

describe('Scratchpad undo and redo', () => {
  it.each([
    ['Ctrl+Shift+Z', { key: 'Z', keyCode: 90, shiftKey: true }],
    ['Ctrl+Y', { key: 'y', keyCode: 89 }],
  ])('Ctrl+Z undoes a slip and %s redoes it; the window follows both', async (_what, redoKey) => {
    const { area, editor, onTextChange } = renderPad('a long note');
    area.focus();
    editor.dispatch({ selection: { anchor: 0, head: 11 } });
    typeAt(editor, 0, 11, 'x');
    key(area, { key: 'z', keyCode: 90 });
    expect(editor.state.doc.toString()).toBe('a long note');
    await painted();
    expect(onTextChange).toHaveBeenLastCalledWith('a long note');
    key(area, redoKey);
    expect(editor.state.doc.toString()).toBe('x');
    await painted();
    expect(onTextChange).toHaveBeenLastCalledWith('x');
  });

  // Each edit follows the one before at once, well within the time that joins typing into one
  // step; what each Ctrl+Z leaves is listed in turn.
  type Edit = (area: HTMLElement, editor: EditorView) => void;
  const typed = (text: string): Edit => (_area, editor) => {
    for (const char of text) {
      const at = editor.state.selection.main;
      typeAt(editor, at.from, at.to, char);
    }
  };
  const pasted = (text: string): Edit => (_area, editor) => {
    const at = editor.state.selection.main;
    editor.dispatch({
      changes: { from: at.from, to: at.to, insert: text },
      selection: { anchor: at.from + text.length },
      userEvent: 'input.paste',
    });
  };
  const pressed = (init: KeyboardEventInit): Edit => (area) => key(area, init);
  const ctrlBackspace = pressed({ key: 'Backspace', keyCode: 8 });
  const backspace = pressed({ key: 'Backspace', keyCode: 8, ctrlKey: false });
  const selectAll = pressed({ key: 'a', keyCode: 65 });
  it.each<[string, Edit[], string[]]>([
    ['a word deleted right after typing', [typed('call Ana now'), ctrlBackspace], ['call Ana now', '']],
    ['deletions in a row', [typed('abc'), backspace, backspace], ['abc', '']],
    ['a paste between typing', [typed('id '), pasted('42/43'), typed(' ok')], ['id 42/43', 'id ', '']],
    ['typing over everything selected', [typed('a note'), selectAll, typed('x')], ['a note', '']],
    ['typing after a deletion', [typed('ab'), backspace, typed('c')], ['a', 'ab', '']],
  ])('undoes %s step by step, as a text area does', (_what, edits, afterEachUndo) => {
    const { area, editor } = renderPad('');
    area.focus();
    for (const edit of edits) edit(area, editor);
    for (const expected of afterEachUndo) {
      key(area, { key: 'z', keyCode: 90 });
      expect(editor.state.doc.toString()).toBe(expected);
    }
  });

  it('keeps its history when the field is left, entered again, and the window draws anew', () => {
    const { area, editor, props, rerender } = renderPad('');
    const other = document.body.appendChild(document.createElement('input'));
    area.focus();
    typeAt(editor, 0, 0, 'one');
    other.focus();
    rerender(<Scratchpad {...props} text="one" activeHolster={null} />);
    area.focus();
    key(area, { key: 'z', keyCode: 90 });
    expect(editor.state.doc.toString()).toBe('');
    other.remove();
  });

  it('a text from elsewhere is a step that can be undone', async () => {
    const { area, editor, props, rerender, onTextChange } = renderPad('mine');
    rerender(<Scratchpad {...props} text="theirs" />);
    area.focus();
    key(area, { key: 'z', keyCode: 90 });
    expect(editor.state.doc.toString()).toBe('mine');
    await painted();
    expect(onTextChange).toHaveBeenLastCalledWith('mine');
  });
});

describe('Scratchpad search', () => {
  it('Ctrl+F opens the editor\'s own search bar, and Escape closes it', () => {
    const { area, container } = renderPad('alpha beta alpha');
    area.focus();
    key(area, { key: 'f', keyCode: 70 });
    const find = screen.getByRole('textbox', { name: 'Find' });
    expect(container.querySelector('.cm-search')).not.toBeNull();
    // (The field takes the focus through select(), which this document model leaves alone.)
    fireEvent.keyDown(find, { key: 'Escape', bubbles: true });
    expect(container.querySelector('.cm-search')).toBeNull();
  });
});

describe('Scratchpad paste without text', () => {
  const clipboard = (text: string) =>
    ({ types: text ? ['text/plain'] : [], getData: (type: string) => (type === 'text/plain' ? text : '') }) as unknown as DataTransfer;

  it.each([
    ['no text', '', 1],
    ['text', 'words', 0],
  ])('with %s asks the window what the clipboard holds only when it brought no text', (_what, text, asked) => {
    const onPasteWithoutText = vi.fn();
    render(<Scratchpad text="" activeHolster={inbox} onTextChange={vi.fn()} onSave={vi.fn()} onPasteWithoutText={onPasteWithoutText} />);
    fireEvent.paste(screen.getByRole('textbox', { name: 'Scratchpad' }), { clipboardData: clipboard(text) });
    expect(onPasteWithoutText).toHaveBeenCalledTimes(asked);
  });
});

describe('Scratchpad save button', () => {
  it.each([
    ['no holster', null, 'some text', false, 'Save to holster', 'Select a holster first'],
    ['only white space', inbox, '  \n\t \n ', false, '→ Inbox', 'Save to Inbox'],
    ['empty text', inbox, '', false, '→ Inbox', 'Save to Inbox'],
    ['text', inbox, '  note  ', true, '→ Inbox', 'Save to Inbox'],
  ])('with %s', (_case, holster, text, enabled, label, tooltip) => {
    const { onSave } = renderPad(text, holster);
    const button = saveButton() as HTMLButtonElement;
    expect(button.textContent).toBe(label);
    expect(button.title).toBe(tooltip);
    expect(button.disabled).toBe(!enabled);
    fireEvent.click(button);
    expect(onSave).toHaveBeenCalledTimes(enabled ? 1 : 0);
  });

  it('hands a key typed just before over to the state before saving', () => {
    const { editor, onTextChange, onSave } = renderPad('note');
    typeAt(editor, 4, 4, ' and more');
    fireEvent.click(saveButton());
    expect(onTextChange.mock.calls).toEqual([['note and more']]);
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onTextChange.mock.invocationCallOrder[0]).toBeLessThan(onSave.mock.invocationCallOrder[0]);
  });

  it('follows typing at once: enabled once the text holds more than white space', async () => {
    const { editor, onTextChange } = renderPad('   ');
    const disabled = () => (saveButton() as HTMLButtonElement).disabled;
    expect(disabled()).toBe(true);
    await act(() => typeAt(editor, 3, 3, '\n a'));
    expect(disabled()).toBe(false);
    await act(() => typeAt(editor, 0, 6, ' '));
    expect(disabled()).toBe(true);
    // Ahead of the text, which is passed on once typing rests.
    expect(onTextChange).not.toHaveBeenCalled();
  });

  it('follows a text from elsewhere', () => {
    const { props, rerender } = renderPad('note');
    rerender(<Scratchpad {...props} text="  " />);
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    rerender(<Scratchpad {...props} text=" x" />);
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('Scratchpad copy all', () => {
  const execCommand = vi.fn();
  let copiedBySelection: string[];

  beforeEach(() => {
    copiedBySelection = [];
    execCommand.mockReset().mockImplementation((command: string) => {
      const selected = document.querySelector<HTMLTextAreaElement>('textarea[aria-hidden="true"]');
      if (command === 'copy' && selected)
        copiedBySelection.push(selected.value.slice(selected.selectionStart, selected.selectionEnd));
      return true;
    });
    Object.defineProperty(document, 'execCommand', { configurable: true, value: execCommand });
  });

  afterEach(() => {
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: undefined });
  });

  const copyButton = () => screen.getByRole('button', { name: 'Copy all' });

  it.each([' two lines \n and spaces ', ''])('writes %j untrimmed to the clipboard', async (t) => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
    renderPad(t, null);
    expect(copyButton().title).toBe('Copy to clipboard');
    fireEvent.click(copyButton());
    await waitFor(() => expect(writeText).toHaveBeenCalledWith(t));
    expect(execCommand).not.toHaveBeenCalled();
  });

  it('copies a key typed just before, and hands it over to the state', async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
    const { editor, onTextChange } = renderPad('copy me', null);
    typeAt(editor, 7, 7, ' too');
    fireEvent.click(copyButton());
    await waitFor(() => expect(writeText).toHaveBeenCalledWith('copy me too'));
    expect(onTextChange.mock.calls).toEqual([['copy me too']]);
  });

  it.each([
    ['missing', undefined],
    ['refusing', { writeText: () => Promise.reject(new Error('not allowed')) }],
  ])('falls back to copying a selection when the clipboard API is %s', async (_c, clipboard) => {
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: clipboard });
    const { area } = renderPad(' secret \n');
    area.focus();
    fireEvent.click(copyButton());
    await waitFor(() => expect(copiedBySelection).toEqual([' secret \n']));
    expect(document.querySelectorAll('textarea')).toHaveLength(0);
    expect(document.activeElement).toBe(area);
  });

  it('reports nothing when every way fails', async () => {
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: undefined });
    execCommand.mockImplementation(() => {
      throw new Error('unsupported');
    });
    const { container } = renderPad('text');
    const before = container.innerHTML;
    fireEvent.click(copyButton());
    await waitFor(() => expect(execCommand).toHaveBeenCalled());
    expect(container.innerHTML).toBe(before);
    expect(document.querySelectorAll('textarea')).toHaveLength(0);
  });
});

describe('Scratchpad in the window', () => {
  // The window's own state and store, with the host behind the bridge standing in (no host runs
  // in these tests).
  function Window() {
    const { data, isLoaded, updateAppData } = useAppData();
    if (!isLoaded) return null;
    return (
      <Scratchpad
        text={data.scratchpad}
        activeHolster={null}
        onTextChange={(scratchpad) => updateAppData({ scratchpad })}
        onSave={() => undefined}
      />
    );
  }

  afterEach(removeFakeHost);

  it('keeps a key typed right before the window closes', async () => {
    const host = installFakeHost({ appData: { scratchpad: 'kept' } });
    render(<Window />);
    const area = await screen.findByRole('textbox', { name: 'Scratchpad' });
    const editor = EditorView.findFromDOM(area)!;
    expect(editor.state.doc.toString()).toBe('kept');
    typeAt(editor, 4, 4, ' and the last key');
    await act(() => host.requestClose());
    expect(host.saves).toMatchObject([{ scratchpad: 'kept and the last key' }]);
  });
});
