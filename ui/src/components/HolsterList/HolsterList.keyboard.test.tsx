import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen } from '@testing-library/preact';
import { commitOpenFields } from '../../app/closeCommits';
import * as commands from '../../lib/commands';
import type { Holster } from '../../state/types';
import { renderHolsters, resetHost, rowOf, settle } from './testHarness';

vi.mock('../../lib/commands');
const host = vi.mocked(commands);

const one: Holster = { id: 'h1', name: 'One', path: '/one' };
const two: Holster = { id: 'h2', name: 'Two', path: '/two' };
const three: Holster = { id: 'h3', name: 'Three', path: '/three' };

beforeEach(resetHost);
afterEach(cleanup);

const focused = () => document.activeElement;
const key = (target: Element, init: KeyboardEventInit) => fireEvent.keyDown(target, init);

describe('holster rows from the keyboard', () => {
  it('puts every row in the Tab order', () => {
    renderHolsters([one, two]);
    expect([rowOf('One'), rowOf('Two')].map((row) => row.tabIndex)).toEqual([0, 0]);
  });

  it.each([
    { from: 'One', keyName: 'ArrowDown', to: 'Two' },
    { from: 'Two', keyName: 'ArrowDown', to: 'Three' },
    { from: 'Three', keyName: 'ArrowDown', to: 'Three' },
    { from: 'Two', keyName: 'ArrowUp', to: 'One' },
    { from: 'One', keyName: 'ArrowUp', to: 'One' },
    { from: 'Two', keyName: 'End', to: 'Three' },
    { from: 'Three', keyName: 'Home', to: 'One' },
  ])('$keyName on $from moves to $to', ({ from, keyName, to }) => {
    renderHolsters([one, two, three]);
    rowOf(from).focus();
    expect(key(rowOf(from), { key: keyName })).toBe(false);
    expect(focused()).toBe(rowOf(to));
  });

  it('activates a row with Enter', () => {
    const { onActiveChange } = renderHolsters([one, two], 'h1');
    key(rowOf('Two'), { key: 'Enter' });
    expect(onActiveChange).toHaveBeenCalledWith('h2');
  });

  it('renames with F2; Enter keeps the name and gives the focus back to the row', () => {
    const { state } = renderHolsters([one, two]);
    rowOf('Two').focus();
    key(rowOf('Two'), { key: 'F2' });
    const field = screen.getByLabelText('Holster name') as HTMLInputElement;
    expect(focused()).toBe(field);
    fireEvent.input(field, { target: { value: 'Second' } });
    field.value = 'Second';
    key(field, { key: 'Enter' });
    expect(state.holsters.map((h) => h.name)).toEqual(['One', 'Second']);
    expect(focused()).toBe(rowOf('Second'));
  });

  it('does not commit the name on an Enter that ends a composition', () => {
    const { onHolstersChange } = renderHolsters([one]);
    key(rowOf('One'), { key: 'F2' });
    const field = screen.getByLabelText('Holster name') as HTMLInputElement;
    field.value = 'Ichi';
    key(field, { key: 'Enter', isComposing: true });
    key(field, { key: 'Enter', keyCode: 229 });
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Holster name')).toBe(field);
  });

  it('neither activates nor renames a missing row from the keyboard', async () => {
    host.pathExists.mockImplementation(async (path) => path !== '/two');
    const { onActiveChange } = renderHolsters([one, two], 'h1');
    await settle();
    key(rowOf('Two'), { key: 'Enter' });
    key(rowOf('Two'), { key: 'F2' });
    await settle();
    expect(onActiveChange).not.toHaveBeenCalled();
    expect(screen.queryByLabelText('Holster name')).toBeNull();
  });

  it('leaves keys on the row buttons to the buttons', () => {
    const { onActiveChange } = renderHolsters([one, two]);
    const remove = rowOf('Two').querySelector('.holster-remove')!;
    key(remove, { key: 'Enter' });
    key(remove, { key: 'F2' });
    expect(onActiveChange).not.toHaveBeenCalled();
    expect(screen.queryByLabelText('Holster name')).toBeNull();
  });
});

describe('a name being typed when the window closes', () => {
  it('is kept as Enter would keep it', () => {
    const { state } = renderHolsters([one]);
    key(rowOf('One'), { key: 'F2' });
    (screen.getByLabelText('Holster name') as HTMLInputElement).value = '  Renamed ';
    act(() => commitOpenFields());
    expect(state.holsters.map((h) => h.name)).toEqual(['Renamed']);
  });
});

describe('removing', () => {
  it.each([
    { name: 'the active holster', active: 'h2', wasActive: true },
    { name: 'another holster', active: 'h1', wasActive: false },
  ])('reports $name with its place', ({ active, wasActive }) => {
    const { onRemoved } = renderHolsters([one, two, three], active);
    fireEvent.click(rowOf('Two').querySelector('.holster-remove')!);
    expect(onRemoved).toHaveBeenCalledTimes(1);
    expect(onRemoved).toHaveBeenCalledWith(two, 1, wasActive);
  });
});

describe('the add menu from the keyboard', () => {
  const items = () => screen.getAllByRole('menuitem');

  it('takes the focus when it opens; arrows move; Escape closes it and refocuses its button', () => {
    renderHolsters([one]);
    fireEvent.click(screen.getByText('+ Add holster'));
    expect(focused()).toBe(items()[0]);
    key(items()[0], { key: 'ArrowUp' });
    expect(focused()).toBe(items()[2]);
    key(items()[2], { key: 'ArrowDown' });
    expect(focused()).toBe(items()[0]);
    key(items()[0], { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(focused()).toBe(screen.getByText('+ Add holster'));
  });

  it('closes the create form with Escape and refocuses the add button', () => {
    renderHolsters([one]);
    fireEvent.click(screen.getByText('+ Add holster'));
    fireEvent.click(screen.getByText('✦ Create new folder'));
    const field = screen.getByPlaceholderText('Folder name...');
    key(field, { key: 'Enter', isComposing: true });
    expect(host.openFolderDialog).not.toHaveBeenCalled();
    key(field, { key: 'Escape' });
    expect(focused()).toBe(screen.getByText('+ Add holster'));
  });
});
