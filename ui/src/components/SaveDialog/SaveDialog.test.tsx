import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { SaveDialog } from './SaveDialog';
import type { SaveMode } from '../../state/types';
import type { SaveConflict } from '../../app/useSaveFlow';

function renderDialog(
  mode: SaveMode = 'text',
  holsterName: string | null = 'Invoices',
  saving = false,
  conflict: SaveConflict | null = null,
) {
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  const view = render(
    <div>
      <button>behind</button>
      <SaveDialog
        mode={mode}
        holsterName={holsterName}
        saving={saving}
        conflict={conflict}
        onConfirm={onConfirm}
        onCancel={onCancel}
      />
    </div>,
  );
  const input = screen.getByPlaceholderText('filename') as HTMLInputElement;
  return { ...view, input, onConfirm, onCancel };
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('SaveDialog', () => {
  it("offers the holster's name and shows the extension of its format", () => {
    const onConfirm = vi.fn();
    render(
      <SaveDialog
        mode="image"
        holsterName="Invoices"
        defaultName="inv-0042"
        extension=".webp"
        onConfirm={onConfirm}
        onCancel={vi.fn()}
      />,
    );
    const input = screen.getByPlaceholderText('filename') as HTMLTextAreaElement;
    expect(input.value).toBe('inv-0042');
    expect(screen.getByText('.webp')).toBeTruthy();
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onConfirm).toHaveBeenCalledWith('inv-0042', 'ask');
  });

  it.each([
    ['image', 'Save screenshot', 'screenshot-2025-03-07-091502', '.png'],
    ['text', 'Save note', 'note-2025-03-07-091502', '.txt'],
  ] as const)('in %s mode shows its title, default name and extension', (mode, title, name, ex) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 7, 9, 15, 2));
    const { input } = renderDialog(mode);
    expect(screen.getByRole('dialog', { name: title })).toBeTruthy();
    expect(input.value).toBe(name);
    expect(screen.getByText(ex)).toBeTruthy();
  });

  it('focuses the name with all of it selected', () => {
    const { input } = renderDialog();
    expect(document.activeElement).toBe(input);
    expect(input.selectionStart).toBe(0);
    expect(input.selectionEnd).toBe(input.value.length);
  });

  it.each([
    ['Invoices', '→ Invoices'],
    [null, '→'],
  ])('names the target holster %j as %j', (holsterName, shown) => {
    renderDialog('image', holsterName);
    expect(screen.getByText(shown, { selector: '.save-dialog-target' })).toBeTruthy();
  });

  it.each([
    ['Enter', (input: HTMLInputElement) => fireEvent.keyDown(input, { key: 'Enter' })],
    ['Save', () => fireEvent.click(screen.getByRole('button', { name: 'Save' }))],
  ])('confirms the trimmed name with %s', (_how, act) => {
    const { input, onConfirm, onCancel } = renderDialog();
    fireEvent.input(input, { target: { value: '  report  ' } });
    act(input);
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onConfirm).toHaveBeenCalledWith('report', 'ask');
    expect(onCancel).not.toHaveBeenCalled();
  });

  it.each(['', '   '])('stays open with the name %j', (typed) => {
    const { input, onConfirm, onCancel } = renderDialog();
    fireEvent.input(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeTruthy();
  });

  it.each([
    ['Escape', (input: HTMLInputElement) => fireEvent.keyDown(input, { key: 'Escape' })],
    ['Cancel', () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
  ])('cancels with %s', (_how, act) => {
    const { input, onConfirm, onCancel } = renderDialog();
    act(input);
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('ignores a click on the overlay outside the card', () => {
    const { onConfirm, onCancel } = renderDialog();
    fireEvent.click(document.querySelector('.save-dialog-overlay')!);
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
  });

  it('keeps key presses in the name field from reaching the window', () => {
    const { input } = renderDialog();
    const seen = vi.fn();
    window.addEventListener('keydown', seen);
    try {
      fireEvent.keyDown(input, { key: 'v', ctrlKey: true });
      fireEvent.keyDown(input, { key: 'a' });
    } finally {
      window.removeEventListener('keydown', seen);
    }
    expect(seen).not.toHaveBeenCalled();
  });

  describe('keyboard and focus', () => {
    const cancel = () => screen.getByRole('button', { name: 'Cancel' });
    const save = () => screen.getByRole('button', { name: 'Save' });

    it('cycles the focus with Tab and Shift+Tab among its own controls', () => {
      const { input } = renderDialog();
      const order: Array<[boolean, HTMLElement]> = [
        [false, cancel()],
        [false, save()],
        [false, input],
        [true, save()],
        [true, cancel()],
        [true, input],
      ];
      for (const [shiftKey, expected] of order) {
        const event = fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey });
        expect(event).toBe(false);
        expect(document.activeElement).toBe(expected);
      }
    });

    it.each([
      ['the name field', () => screen.getByPlaceholderText('filename')],
      ['the Cancel button', () => screen.getByRole('button', { name: 'Cancel' })],
      ['the Save button', () => screen.getByRole('button', { name: 'Save' })],
    ])('cancels with Escape on %s', (_where, target) => {
      const { onCancel, onConfirm } = renderDialog();
      fireEvent.keyDown(target(), { key: 'Escape' });
      expect(onCancel).toHaveBeenCalledTimes(1);
      expect(onConfirm).not.toHaveBeenCalled();
    });

    describe('with the focus on the page itself', () => {
      const onPage = () => {
        (document.activeElement as HTMLElement).blur();
        expect(document.activeElement).toBe(document.body);
      };

      it('cancels with Escape, unseen by the window', () => {
        const { onCancel, onConfirm } = renderDialog();
        onPage();
        const seen = vi.fn();
        window.addEventListener('keydown', seen);
        try {
          expect(fireEvent.keyDown(document.body, { key: 'Escape' })).toBe(false);
        } finally {
          window.removeEventListener('keydown', seen);
        }
        expect(onCancel).toHaveBeenCalledTimes(1);
        expect(onConfirm).not.toHaveBeenCalled();
        expect(seen).not.toHaveBeenCalled();
      });

      it('saves with Enter and takes the focus back with Tab', () => {
        const { input, onConfirm } = renderDialog();
        onPage();
        expect(fireEvent.keyDown(document.body, { key: 'Tab' })).toBe(false);
        expect(input.closest('.save-dialog')!.contains(document.activeElement)).toBe(true);
        onPage();
        fireEvent.keyDown(document.body, { key: 'Enter' });
        expect(onConfirm).toHaveBeenCalledTimes(1);
      });

      it('leaves a key in the card to the card alone', () => {
        const { input, onCancel } = renderDialog();
        fireEvent.keyDown(input, { key: 'Escape' });
        expect(onCancel).toHaveBeenCalledTimes(1);
      });
    });

    it('keeps the focus when the backdrop is pressed, and takes it back from outside', () => {
      const { input } = renderDialog();
      const overlay = document.querySelector('.save-dialog-overlay')!;
      expect(fireEvent.mouseDown(overlay)).toBe(false);
      screen.getByRole('button', { name: 'behind' }).focus();
      expect(document.activeElement).toBe(input);
    });

    it.each([
      ['Enter that ends a composition', { key: 'Enter', isComposing: true }],
      ['Enter with key code 229', { key: 'Enter', keyCode: 229 }],
      ['Escape that drops a composition', { key: 'Escape', isComposing: true }],
    ])('ignores %s', (_name, init) => {
      const { input, onConfirm, onCancel } = renderDialog();
      fireEvent.keyDown(input, init);
      expect(onConfirm).not.toHaveBeenCalled();
      expect(onCancel).not.toHaveBeenCalled();
    });

    it('does not confirm from Enter on a button (the button presses itself)', () => {
      const { onConfirm } = renderDialog();
      fireEvent.keyDown(cancel(), { key: 'Enter' });
      expect(onConfirm).not.toHaveBeenCalled();
    });
  });

  it('takes no second Save while its save is in flight', () => {
    const { input, onConfirm } = renderDialog('image', 'Shots', true);
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onConfirm).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Save' }).getAttribute('aria-disabled')).toBe('true');
  });

  it('says why a save failed under the name, with the name selected for a new one', () => {
    const props = { mode: 'image' as const, holsterName: 'Shots', onConfirm: vi.fn(), onCancel: vi.fn() };
    const { rerender } = render(<SaveDialog {...props} />);
    const input = screen.getByPlaceholderText('filename') as HTMLTextAreaElement;
    fireEvent.input(input, { target: { value: 'a/b' } });
    input.setSelectionRange(3, 3);
    expect(screen.queryByRole('alert')).toBeNull();
    const text = 'Write failed: the file name must not contain a path separator';
    rerender(<SaveDialog {...props} problem={text} />);
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toBe(text);
    // The message follows the name's box.
    expect(alert.previousElementSibling?.contains(input)).toBe(true);
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 3]);
    expect(input.value).toBe('a/b');
  });

  it.each([
    ['a name', { text: 'shot', enter: false, escape: false }, 'shot', null],
    ['a name and Enter', { text: 'shot', enter: true, escape: false }, 'shot', 'shot'],
    ['Enter alone', { text: '', enter: true, escape: false }, 'inv-7', 'inv-7'],
    ['nothing', { text: '', enter: false, escape: false }, 'inv-7', null],
  ])('starts from the keys typed before it came: %s', (_what, typed, shown, saved) => {
    const onConfirm = vi.fn();
    const takeTyped = vi.fn(() => typed);
    render(
      <SaveDialog mode="image" holsterName="Shots" defaultName="inv-7" takeTyped={takeTyped} onConfirm={onConfirm} onCancel={vi.fn()} />,
    );
    expect(takeTyped).toHaveBeenCalledTimes(1);
    const input = screen.getByPlaceholderText('filename') as HTMLTextAreaElement;
    expect(input.value).toBe(shown);
    expect(document.activeElement).toBe(input);
    // A typed name goes on where it ended; the offered one is selected, to be typed over.
    const selected = typed.text === '' ? [0, shown.length] : [shown.length, shown.length];
    expect([input.selectionStart, input.selectionEnd]).toEqual(selected);
    expect(onConfirm.mock.calls).toEqual(saved === null ? [] : [[saved, 'ask']]);
  });

  it('cancels at once when Escape was typed before it came', () => {
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    const typed = { text: 'x', enter: true, escape: true };
    render(<SaveDialog mode="image" holsterName="Shots" takeTyped={() => typed} onConfirm={onConfirm} onCancel={onCancel} />);
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('turns line breaks pasted into the name into spaces', () => {
    const { input, onConfirm } = renderDialog();
    fireEvent.input(input, { target: { value: 'two\r\nlines\nhere' } });
    expect(input.value).toBe('two lines here');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onConfirm).toHaveBeenCalledWith('two lines here', 'ask');
  });

  describe('when the name is taken', () => {
    const taken = (canTrash: boolean): SaveConflict => ({
      name: 'shot',
      file: 'shot.png',
      canTrash,
    });
    const button = (name: string) => screen.queryByRole('button', { name });

    it.each([
      [true, 'Replace moves the old file to the Trash.'],
      [false, 'This folder has no Trash: Replace deletes the old file.'],
    ])('says so and offers Replace and Keep both in place of Save (trash %s)', (canTrash, note) => {
      const { input } = renderDialog('image', 'Shots', false, taken(canTrash));
      fireEvent.input(input, { target: { value: 'shot' } });
      expect(screen.getByRole('alert').textContent).toBe(`shot.png already exists.${note}`);
      expect(button('Save')).toBeNull();
      expect(button('Keep both')).not.toBeNull();
      expect(button('Replace')).not.toBeNull();
    });

    it.each([
      ['Keep both', 'keepBoth'],
      ['Replace', 'replace'],
      ['Cancel', null],
    ])('%s answers for the name asked about', (label, choice) => {
      const { input, onConfirm, onCancel } = renderDialog('image', 'Shots', false, taken(true));
      fireEvent.input(input, { target: { value: '  shot ' } });
      fireEvent.click(button(label)!);
      if (choice === null) {
        expect(onCancel).toHaveBeenCalledOnce();
        expect(onConfirm).not.toHaveBeenCalled();
      } else {
        expect(onConfirm).toHaveBeenCalledWith('shot', choice);
      }
    });

    it('asks afresh once the name is edited, and Enter never replaces', () => {
      const { input, onConfirm } = renderDialog('image', 'Shots', false, taken(true));
      fireEvent.input(input, { target: { value: 'shot' } });
      fireEvent.keyDown(input, { key: 'Enter' });
      expect(onConfirm).toHaveBeenLastCalledWith('shot', 'ask');
      fireEvent.input(input, { target: { value: 'shot-2' } });
      expect(screen.queryByRole('alert')).toBeNull();
      expect(button('Replace')).toBeNull();
      fireEvent.click(button('Save')!);
      expect(onConfirm).toHaveBeenLastCalledWith('shot-2', 'ask');
    });

    it('takes no Replace while a save is in flight', () => {
      const { input, onConfirm } = renderDialog('image', 'Shots', true, taken(true));
      fireEvent.input(input, { target: { value: 'shot' } });
      fireEvent.click(button('Replace')!);
      fireEvent.click(button('Keep both')!);
      expect(onConfirm).not.toHaveBeenCalled();
    });
  });

  it.each([
    ['image', '3 × 2'],
    ['text', null],
  ] as const)('in %s mode shows the pasted picture with its size: %j', (mode, size) => {
    const image =
      'iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=';
    render(<SaveDialog mode={mode} holsterName="Shots" image={image} onConfirm={vi.fn()} onCancel={vi.fn()} />);
    expect(document.querySelector('.image-preview-size')?.textContent ?? null).toBe(size);
  });
});

describe('SaveDialog note preview', () => {
  it.each([
    ['text', 'Meeting at 10\nids: 42', 'Meeting at 10ids: 42'],
    ['text', '   \n ', null],
    ['image', 'Meeting at 10', null],
  ] as const)('in %s mode with %j shows %j above the name', (mode, note, shown) => {
    render(<SaveDialog mode={mode} holsterName="Notes" note={note} onConfirm={vi.fn()} onCancel={vi.fn()} />);
    expect(screen.queryByLabelText('The note begins')?.textContent ?? null).toBe(shown);
  });
});
