import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { HolsterSettings } from './HolsterSettings';
import type { Holster } from '../../state/types';

// The host's side is a stand-in here: it expands {n} to 007 and refuses a template with "bad".
function installHost() {
  const invoke = vi.fn((command: string, args: Record<string, unknown>) => {
    if (command !== 'next_file_name') return Promise.resolve(null);
    const template = String(args.template);
    if (template.includes('bad')) return Promise.reject('Unknown part {bad}');
    return Promise.resolve(template.replace('{n}', '007').replace(/\{\w+\}/g, 'T'));
  });
  window.__KELVARN_INTERNALS__ = { invoke };
  return invoke;
}

const holster: Holster = { id: 'h1', name: 'Invoices', path: '/home/ann/Invoices' };

function open(given: Holster = holster) {
  const onSave = vi.fn();
  const onClose = vi.fn();
  render(<HolsterSettings holster={given} onSave={onSave} onClose={onClose} />);
  return { onSave, onClose };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;

afterEach(() => {
  cleanup();
  delete window.__KELVARN_INTERNALS__;
});

describe('HolsterSettings', () => {
  it('shows the next names the host gives, with the extension of the format', async () => {
    installHost();
    open({ ...holster, imageNameTemplate: 'inv-{n}', imageFormat: 'webp' });
    expect(await screen.findByText('Next: inv-007.webp')).toBeTruthy();
    expect(await screen.findByText('Next: note-T-T-T-TTT.txt')).toBeTruthy();
  });

  it('saves the templates, counter and format the user chose, and nothing else', async () => {
    const invoke = installHost();
    const { onSave } = open();
    fireEvent.input(field('Image name'), { target: { value: 'scan-{YYYY}-{n}' } });
    fireEvent.input(field('Counter digits'), { target: { value: '5' } });
    fireEvent.click(screen.getByLabelText('Restart the counter each day'));
    fireEvent.change(field('Image format'), { target: { value: 'jpeg' } });
    fireEvent.input(field('Quality'), { target: { value: '72' } });
    await screen.findByText('Next: scan-T-007.jpg');
    expect(invoke).toHaveBeenCalledWith('next_file_name', {
      folderPath: '/home/ann/Invoices',
      template: 'scan-{YYYY}-{n}',
      localTime: expect.stringMatching(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/),
      counterWidth: 5,
      restartDaily: true,
    });
    fireEvent.click(screen.getByText('Save'));
    expect(onSave).toHaveBeenCalledWith({
      imageNameTemplate: 'scan-{YYYY}-{n}',
      counterWidth: 5,
      counterRestartsDaily: true,
      imageFormat: 'jpeg',
      imageQuality: 72,
    });
  });

  it('a template the host refuses is shown with its reason and cannot be saved', async () => {
    installHost();
    const { onSave } = open();
    fireEvent.input(field('Note name'), { target: { value: 'memo-{bad}' } });
    expect((await screen.findByRole('alert')).textContent).toBe('Note name: Unknown part {bad}');
    fireEvent.click(screen.getByText('Save'));
    fireEvent.keyDown(field('Note name'), { key: 'Enter' });
    expect(onSave).not.toHaveBeenCalled();
  });

  it('restarting each day is refused for a counted name without a date, until one is added or the switch is off', async () => {
    installHost();
    const { onSave } = open({ ...holster, counterRestartsDaily: true });
    fireEvent.input(field('Image name'), { target: { value: 'inv-{n}' } });
    fireEvent.input(field('Note name'), { target: { value: 'memo-{n}' } });
    const alerts = async () => (await screen.findAllByRole('alert')).map((alert) => alert.textContent);
    expect(await alerts()).toEqual([
      'Image name: Restarting each day needs a date in the name',
      'Note name: Restarting each day needs a date in the name',
    ]);
    fireEvent.click(screen.getByText('Save'));
    fireEvent.keyDown(field('Image name'), { key: 'Enter' });
    expect(screen.getByText('Save').getAttribute('aria-disabled')).toBe('true');

    // A date in one name clears that one only; Save stays held for the other.
    fireEvent.input(field('Image name'), { target: { value: 'inv-{DD}-{n}' } });
    await screen.findByText('Next: inv-T-007.png');
    expect(await alerts()).toEqual(['Note name: Restarting each day needs a date in the name']);
    fireEvent.click(screen.getByText('Save'));
    expect(onSave).not.toHaveBeenCalled();

    // The switch, still on and still in reach, turned off: nothing is left to refuse.
    const box = field('Restart the counter each day');
    expect(box.checked).toBe(true);
    expect(box.disabled).toBe(false);
    fireEvent.click(box);
    await screen.findByText('Next: memo-007.txt');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByText('Save'));
    expect(onSave).toHaveBeenCalledWith({ imageNameTemplate: 'inv-{DD}-{n}', noteNameTemplate: 'memo-{n}' });
  });

  it('a name without a counter needs no date to restart each day', async () => {
    installHost();
    const { onSave } = open();
    fireEvent.input(field('Image name'), { target: { value: 'plain' } });
    fireEvent.click(field('Restart the counter each day'));
    await screen.findByText('Next: plain.png');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByText('Save'));
    expect(onSave).toHaveBeenCalledWith({ imageNameTemplate: 'plain', counterRestartsDaily: true });
  });

  it('an emptied name goes back to the default; Escape changes nothing', async () => {
    installHost();
    const { onSave, onClose } = open({ ...holster, imageNameTemplate: 'inv-{n}' });
    fireEvent.input(field('Image name'), { target: { value: '  ' } });
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    await screen.findByText('Next: screenshot-T-T-T-TTT.png');
    fireEvent.click(screen.getByText('Save'));
    expect(onSave).toHaveBeenCalledWith({});
    fireEvent.keyDown(field('Note name'), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('Tab goes round the dialog and never leaves it', () => {
    installHost();
    render(
      <div>
        <button>behind</button>
        <HolsterSettings holster={holster} onSave={vi.fn()} onClose={vi.fn()} />
      </div>,
    );
    const first = field('Image name');
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: 'Tab', shiftKey: true });
    expect(document.activeElement?.textContent).toBe('Save');
    fireEvent.keyDown(document.activeElement as Element, { key: 'Tab' });
    expect(document.activeElement).toBe(first);
  });

  it('PNG has no quality to set', () => {
    installHost();
    open();
    expect(screen.queryByLabelText('Quality')).toBeNull();
    fireEvent.change(field('Image format'), { target: { value: 'webp' } });
    expect(field('Quality').value).toBe('80');
  });
});
