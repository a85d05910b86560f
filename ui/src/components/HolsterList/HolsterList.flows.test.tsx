import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/preact';
import * as commands from '../../lib/commands';
import type { Holster } from '../../state/types';
import { renderHolsters, resetHost, settle } from './testHarness';

vi.mock('../../lib/commands');
const host = vi.mocked(commands);

const work: Holster = { id: 'w1', name: 'Work', path: '/home/u/Work' };

beforeEach(resetHost);

afterEach(cleanup);

const click = (text: string) => fireEvent.click(screen.getByText(text));
const openMenu = () => click('+ Add holster');
const menuShown = () => screen.queryByText('📂 Link existing folder') !== null;
const folderField = () => screen.getByPlaceholderText('Folder name...') as HTMLInputElement;

function openCreateForm(typed: string) {
  openMenu();
  click('✦ Create new folder');
  fireEvent.input(folderField(), { target: { value: typed } });
}

describe('linking a folder', () => {
  it.each([
    ['a path', '/home/u/Projects/Invoices', 'Invoices'],
    ['a backslash path', 'C:\\Users\\me\\Docs', 'Docs'],
    ['a list', ['/srv/First', '/srv/Second'], 'First'],
    ['a root', 'C:\\', ''],
  ])('from %s appends the folder by its last part and activates it', async (_c, picked, name) => {
    host.openFolderDialog.mockResolvedValue(picked);
    const { state, onActiveChange } = renderHolsters([work], 'w1');
    openMenu();
    click('📂 Link existing folder');
    await waitFor(() => expect(state.holsters).toHaveLength(2));
    const added = state.holsters[1];
    const path = Array.isArray(picked) ? picked[0] : picked;
    expect(added).toEqual({ id: expect.stringMatching(/^[0-9a-z]{7}$/), name, path });
    expect(state.holsters[0]).toBe(work);
    expect(onActiveChange).toHaveBeenCalledWith(added.id);
    expect(host.openFolderDialog).toHaveBeenCalledWith('Select folder for holster');
    expect(menuShown()).toBe(false);
    expect(screen.getByText('Ctrl+V to paste image')).toBeTruthy();
  });

  it.each([
    ['is cancelled', () => host.openFolderDialog.mockResolvedValue(null)],
    ['gives an empty list', () => host.openFolderDialog.mockResolvedValue([])],
    ['fails', () => host.openFolderDialog.mockRejectedValue('dialog failed')],
  ])('stops with the menu open when the dialog %s', async (_c, arrange) => {
    arrange();
    const { onHolstersChange, onActiveChange } = renderHolsters([]);
    openMenu();
    click('📂 Link existing folder');
    await waitFor(() => expect(host.openFolderDialog).toHaveBeenCalledTimes(1));
    await settle();
    expect(menuShown()).toBe(true);
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(onActiveChange).not.toHaveBeenCalled();
  });

  it('links the same folder twice as two holsters', async () => {
    host.openFolderDialog.mockResolvedValue('/home/u/Work');
    const { state } = renderHolsters([work]);
    openMenu();
    click('📂 Link existing folder');
    await waitFor(() => expect(state.holsters).toHaveLength(2));
    expect(state.holsters[1].path).toBe(work.path);
    expect(state.holsters[1].id).not.toBe(work.id);
  });

  it('menu Cancel closes the menu without a dialog', () => {
    renderHolsters([]);
    openMenu();
    click('Cancel');
    expect(menuShown()).toBe(false);
    expect(host.openFolderDialog).not.toHaveBeenCalled();
  });
});

describe('creating a folder', () => {
  it.each([
    ['D:\\Work', 'D:\\Work\\Invoices'],
    ['D:\\', 'D:\\\\Invoices'],
    ['/home/u/Work', '/home/u/Work/Invoices'],
    ['/', '//Invoices'],
  ])('under %j creates and links %j', async (parent, path) => {
    host.openFolderDialog.mockResolvedValue(parent);
    const { state, onActiveChange } = renderHolsters([]);
    openCreateForm('  Invoices  ');
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await waitFor(() => expect(state.holsters).toHaveLength(1));
    expect(host.openFolderDialog).toHaveBeenCalledWith('Choose where to create the folder');
    expect(host.createFolderPath).toHaveBeenCalledWith(path);
    expect(state.holsters[0]).toMatchObject({ name: 'Invoices', path });
    expect(onActiveChange).toHaveBeenCalledWith(state.holsters[0].id);
    expect(screen.getByText('+ Add holster')).toBeTruthy();
  });

  it('starts from the ↵ button as from Enter', async () => {
    host.openFolderDialog.mockResolvedValue('/data');
    const { state } = renderHolsters([]);
    openCreateForm('Logs');
    fireEvent.click(screen.getByRole('button', { name: 'Create folder' }));
    await waitFor(() => expect(state.holsters).toHaveLength(1));
    expect(state.holsters[0].path).toBe('/data/Logs');
  });

  it('focuses the field and keeps the form open when it loses the focus', () => {
    renderHolsters([]);
    openCreateForm('Draft');
    expect(document.activeElement).toBe(folderField());
    act(() => folderField().blur());
    expect(folderField().value).toBe('Draft');
  });

  it.each(['', '   '])('does nothing for the name %j', async (typed) => {
    renderHolsters([]);
    openCreateForm(typed);
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await settle();
    expect(host.openFolderDialog).not.toHaveBeenCalled();
    expect(folderField().value).toBe(typed);
  });

  it('keeps the form and the typed name when the dialog is cancelled', async () => {
    const { onHolstersChange } = renderHolsters([]);
    openCreateForm('Invoices');
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await waitFor(() => expect(host.openFolderDialog).toHaveBeenCalledTimes(1));
    await settle();
    expect(folderField().value).toBe('Invoices');
    expect(host.createFolderPath).not.toHaveBeenCalled();
    expect(onHolstersChange).not.toHaveBeenCalled();
  });

  it('logs a refused folder, adds nothing and closes the form', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    host.openFolderDialog.mockResolvedValue('/root');
    host.createFolderPath.mockRejectedValue('Permission denied (os error 13)');
    const { container, onHolstersChange, onActiveChange } = renderHolsters([]);
    openCreateForm('Invoices');
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await waitFor(() => expect(screen.queryByPlaceholderText('Folder name...')).toBeNull());
    expect(log).toHaveBeenCalledWith('Failed to create folder:', 'Permission denied (os error 13)');
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(onActiveChange).not.toHaveBeenCalled();
    expect(container.textContent).not.toContain('Permission denied');
    openMenu();
    click('✦ Create new folder');
    expect(folderField().value).toBe('');
    log.mockRestore();
  });

  // A name that would nest folders or leave the chosen parent never reaches the dialog or the
  // host; the user is told why and the form keeps the name to mend.
  it.each([
    ['a/b', 'A folder name cannot contain / or \\'],
    ['../Elsewhere', 'A folder name cannot contain / or \\'],
    ['..\\Elsewhere', 'A folder name cannot contain / or \\'],
    ['Sub\\Inner', 'A folder name cannot contain / or \\'],
    ['/', 'A folder name cannot contain / or \\'],
    ['..', 'A folder name cannot be made of dots only'],
    [' . ', 'A folder name cannot be made of dots only'],
    ['...', 'A folder name cannot be made of dots only'],
  ])('refuses the name %j', async (typed, message) => {
    host.openFolderDialog.mockResolvedValue('/home/u/Work');
    const { onHolstersChange, onError } = renderHolsters([]);
    openCreateForm(typed);
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await settle();
    expect(onError).toHaveBeenCalledWith(message);
    expect(host.openFolderDialog).not.toHaveBeenCalled();
    expect(host.createFolderPath).not.toHaveBeenCalled();
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(folderField().value).toBe(typed);
  });

  it.each(['..hidden', 'v1.2', 'a..b'])('accepts the name %j', async (typed) => {
    host.openFolderDialog.mockResolvedValue('/home/u/Work');
    const { state, onError } = renderHolsters([]);
    openCreateForm(typed);
    fireEvent.keyDown(folderField(), { key: 'Enter' });
    await waitFor(() => expect(state.holsters).toHaveLength(1));
    expect(host.createFolderPath).toHaveBeenCalledWith(`/home/u/Work/${typed}`);
    expect(onError).not.toHaveBeenCalled();
  });

  it('Escape closes the form and clears the name', () => {
    renderHolsters([]);
    openCreateForm('Half typed');
    fireEvent.keyDown(folderField(), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('Folder name...')).toBeNull();
    expect(menuShown()).toBe(false);
    openMenu();
    click('✦ Create new folder');
    expect(folderField().value).toBe('');
  });
});
