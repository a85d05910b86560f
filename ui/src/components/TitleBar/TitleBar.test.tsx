import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, removeFakeHost } from '../../app/testing/fakeHost';
import type { FakeHost } from '../../app/testing/fakeHost';
import { TitleBar } from './TitleBar';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost({
    commands: {
      minimize_window: () => Promise.reject('no window'),
    },
  });
});
afterEach(() => {
  cleanup();
  removeFakeHost();
});

function setup() {
  const onFontSizeChange = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <div>
      <TitleBar fontSize={13} onFontSizeChange={onFontSizeChange} onClose={onClose} />
      <p>elsewhere</p>
    </div>,
  );
  const menu = () => view.container.querySelector('.text-size-menu');
  return { view, menu, onFontSizeChange, onClose };
}

const press = (element: Element) => {
  fireEvent.mouseDown(element);
  fireEvent.mouseUp(element);
  fireEvent.click(element);
};

describe('TitleBar', () => {
  it('shows the mark, the name and the three window buttons', () => {
    setup();
    expect(screen.getByText('⬡')).toBeTruthy();
    expect(screen.getByText('Kelvarn')).toBeTruthy();
    for (const name of ['Settings', 'Minimize', 'Close']) {
      expect(screen.getByRole('button', { name }).getAttribute('title')).toBe(name);
    }
  });

  // Keys typed just before the press may still be on their way to the field that has the focus.
  it('leaves the focus in a text field when a window button is pressed', () => {
    setup();
    const field = document.createElement('textarea');
    document.body.append(field);
    field.focus();
    for (const name of ['Minimize', 'Close']) {
      const button = screen.getByRole('button', { name });
      expect(fireEvent.mouseDown(button)).toBe(false);
      expect(document.activeElement).toBe(field);
    }
    field.remove();
  });

  it('toggles the menu with the settings button', () => {
    const t = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    expect(t.menu()).not.toBeNull();
    press(screen.getByRole('button', { name: 'Settings' }));
    expect(t.menu()).toBeNull();
  });

  // The tooltip would be drawn over the menu's first row, under the pointer that opened it.
  it('drops the settings tooltip while the menu is open and gives it back on closing', () => {
    setup();
    const settings = screen.getByRole('button', { name: 'Settings' });
    press(settings);
    expect(settings.getAttribute('title') ?? '').toBe('');
    press(settings);
    expect(settings.getAttribute('title')).toBe('Settings');
  });

  it('stays open while sizes change and closes on a press anywhere else', () => {
    const t = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    press(screen.getByTitle('15px'));
    press(screen.getByTitle('Increase text size'));
    press(t.menu()!.querySelector('.text-size-menu__caption')!);
    expect(t.menu()).not.toBeNull();
    expect(t.onFontSizeChange.mock.calls).toEqual([[15], [14]]);
    press(screen.getByText('elsewhere'));
    expect(t.menu()).toBeNull();
  });

  it('shows the host settings below the text size, and a press on them keeps the menu open', async () => {
    host.commands['plugin:settings|get'] = () => ({ values: { keepOnTop: true }, unavailable: {} });
    const t = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    const panel = t.view.container.querySelector('.settings-menu')!;
    const parts = Array.from(panel.children).map((child) => child.className);
    expect(parts).toEqual(['text-size-menu', 'settings-section']);
    const keepOnTop = await screen.findByRole('switch', { name: 'Keep on top' });
    await waitFor(() => expect(keepOnTop.getAttribute('aria-checked')).toBe('true'));
    press(keepOnTop);
    expect(t.menu()).not.toBeNull();
    await waitFor(() => expect(host.calls('plugin:settings|set')).toEqual([{ key: 'keepOnTop', value: false }]));
  });

  it('closes the menu on a press on the bar itself', () => {
    const t = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    press(screen.getByText('Kelvarn'));
    expect(t.menu()).toBeNull();
  });

  it('asks the host to move the window on a primary press on the bar only', () => {
    const t = setup();
    const moves = () => host.calls('plugin:window|start_dragging').length;
    fireEvent.mouseDown(screen.getByText('Kelvarn'), { button: 0 });
    expect(moves()).toBe(1);
    fireEvent.mouseDown(screen.getByText('Kelvarn'), { button: 2 });
    fireEvent.mouseDown(screen.getByTitle('Minimize'), { button: 0 });
    press(screen.getByRole('button', { name: 'Settings' }));
    fireEvent.mouseDown(t.menu()!, { button: 0 });
    expect(moves()).toBe(1);
  });

  it('minimizes through the host, ignoring a failure, and leaves closing to its owner', async () => {
    const t = setup();
    fireEvent.click(screen.getByTitle('Minimize'));
    await Promise.resolve();
    expect(host.calls('minimize_window')).toHaveLength(1);
    fireEvent.click(screen.getByTitle('Close'));
    expect(t.onClose).toHaveBeenCalledTimes(1);
    expect(host.calls('close_window')).toHaveLength(0);
  });

  it.each([
    ['in the menu', (menu: Element) => menu.querySelector('button')!, true],
    ['elsewhere in the window', () => document.body, true],
  ])('closes the menu with Escape pressed %s and gives the focus back', (_where, target, refocus) => {
    const { menu } = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    const inside = target(menu()!) as HTMLElement;
    inside.focus();
    fireEvent.keyDown(inside, { key: 'Escape' });
    expect(menu()).toBeNull();
    expect(document.activeElement === screen.getByRole('button', { name: 'Settings' })).toBe(refocus);
  });

  it('keeps the menu open on an Escape that drops a composition', () => {
    const { menu } = setup();
    press(screen.getByRole('button', { name: 'Settings' }));
    fireEvent.keyDown(window, { key: 'Escape', isComposing: true });
    expect(menu()).not.toBeNull();
  });
});
