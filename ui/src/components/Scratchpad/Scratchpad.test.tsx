import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { Scratchpad } from './Scratchpad';
import type { Holster } from '../../state/types';

const inbox: Holster = { id: 'h1', name: 'Inbox', path: '/home/u/Inbox' };

function renderPad(text: string, activeHolster: Holster | null = inbox) {
  const onTextChange = vi.fn();
  const onSave = vi.fn();
  const props = { text, activeHolster, onTextChange, onSave };
  const view = render(<Scratchpad {...props} />);
  const area = screen.getByPlaceholderText('Notes, prompts, API keys, thoughts...');
  return { ...view, props, area: area as HTMLTextAreaElement, onTextChange, onSave };
}

const saveButton = () => screen.getByRole('button', { name: /→|Save to holster/ });

// Counts writes to the text area's value, which relays the whole text out in the webview, and
// those made while the area is in the page.
function countValueWrites(area: HTMLTextAreaElement) {
  const proto = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!;
  const writes = { count: 0, shown: 0 };
  Object.defineProperty(area, 'value', {
    configurable: true,
    get() {
      return proto.get!.call(this);
    },
    set(value: string) {
      writes.count++;
      if (this.isConnected) writes.shown++;
      proto.set!.call(this, value);
    },
  });
  return writes;
}

afterEach(cleanup);

describe('Scratchpad text', () => {
  it('shows the stored text and passes every change on untrimmed', () => {
    const { area, onTextChange } = renderPad('hello');
    expect(area.value).toBe('hello');
    fireEvent.input(area, { target: { value: '  hello there \n' } });
    expect(onTextChange).toHaveBeenLastCalledWith('  hello there \n');
  });

  it('does not write the value back when the text area already holds it', () => {
    const big = 'x'.repeat(100_000);
    const { area, props, rerender } = renderPad(big);
    const writes = countValueWrites(area);
    area.value = big + 'y';
    fireEvent.input(area);
    writes.count = 0;
    rerender(<Scratchpad {...props} text={big + 'y'} />);
    rerender(<Scratchpad {...props} text={big + 'y'} activeHolster={null} />);
    expect(writes.count).toBe(0);
    expect(area.value).toBe(big + 'y');
  });

  it('follows text that changes from elsewhere, also back to what was typed', () => {
    const { area, props, rerender } = renderPad('first');
    fireEvent.input(area, { target: { value: 'typed' } });
    rerender(<Scratchpad {...props} text="typed" />);
    rerender(<Scratchpad {...props} text="loaded" />);
    expect(area.value).toBe('loaded');
    rerender(<Scratchpad {...props} text="typed" />);
    expect(area.value).toBe('typed');
  });

  // A value written while the area is shown costs a full layout on every later key in WebKit.
  it.each([
    ['with the focus and a selection', true],
    ['without the focus', false],
  ])('writes text from elsewhere into the area out of the page, %s', (_case, focused) => {
    const { area, props, rerender } = renderPad('first text');
    const other = document.body.appendChild(document.createElement('input'));
    if (focused) {
      area.focus();
      area.setSelectionRange(2, 5, 'backward');
    } else {
      other.focus();
    }
    const writes = countValueWrites(area);
    rerender(<Scratchpad {...props} text="loaded from elsewhere" />);
    expect(writes).toEqual({ count: 1, shown: 0 });
    expect(area.value).toBe('loaded from elsewhere');
    // The same element, back in its place between the header and the buttons.
    expect(screen.getByPlaceholderText('Notes, prompts, API keys, thoughts...')).toBe(area);
    expect(area.previousElementSibling?.className).toBe('scratchpad-header');
    expect(area.nextElementSibling?.className).toBe('scratchpad-actions');
    expect(document.activeElement).toBe(focused ? area : other);
    if (focused) expect([area.selectionStart, area.selectionEnd, area.selectionDirection]).toEqual([2, 5, 'backward']);
    other.remove();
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

  it('follows typing: enabled once the text holds more than white space', () => {
    const { area, props, rerender } = renderPad('   ');
    expect((saveButton() as HTMLButtonElement).disabled).toBe(true);
    fireEvent.input(area, { target: { value: '   a' } });
    rerender(<Scratchpad {...props} text="   a" />);
    expect((saveButton() as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('Scratchpad copy all', () => {
  const execCommand = vi.fn();
  let copiedBySelection: string[];

  beforeEach(() => {
    copiedBySelection = [];
    execCommand.mockReset().mockImplementation((command: string) => {
      const focused = document.activeElement as HTMLTextAreaElement;
      if (command === 'copy') copiedBySelection.push(focused.value);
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

  it.each([
    ['missing', undefined],
    ['refusing', { writeText: () => Promise.reject(new Error('not allowed')) }],
  ])('falls back to copying a selection when the clipboard API is %s', async (_c, clipboard) => {
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: clipboard });
    const { area } = renderPad(' secret \n');
    area.focus();
    fireEvent.click(copyButton());
    await waitFor(() => expect(copiedBySelection).toEqual([' secret \n']));
    expect(document.querySelectorAll('textarea')).toHaveLength(1);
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
    expect(document.querySelectorAll('textarea')).toHaveLength(1);
  });
});
