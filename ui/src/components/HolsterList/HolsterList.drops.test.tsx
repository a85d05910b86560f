import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, screen } from '@testing-library/preact';
import * as commands from '../../lib/commands';
import type { Holster } from '../../state/types';
import { DROP_OVER, DROPPED } from './useHostDrops';
import { renderHolsters, resetHost, rowOf, settle } from './testHarness';

vi.mock('../../lib/commands');
const host = vi.mocked(commands);

const work: Holster = { id: 'w1', name: 'Work', path: '/home/u/Work' };
const gone: Holster = { id: 'g1', name: 'Gone', path: '/home/u/Gone' };

// jsdom lays nothing out: the element at the host's point is whatever the test says.
let atPoint: Element | null = null;
const pointAt = vi.fn((x: number, y: number) => {
  void x;
  void y;
  return atPoint;
});

const send = (name: string, detail: unknown) =>
  act(() => {
    window.dispatchEvent(new CustomEvent(name, { detail }));
  });

const highlighted = (name: string) => rowOf(name).classList.contains('holster-row--drag-over');

beforeEach(() => {
  resetHost();
  host.pathExists.mockImplementation((path) => Promise.resolve(path !== gone.path));
  document.elementFromPoint = pointAt;
  atPoint = null;
});
afterEach(cleanup);

describe('drops from other programs', () => {
  it('highlights the row under the pointer, as the host reports it, until the drag leaves', async () => {
    renderHolsters([work, gone], 'w1');
    await settle();
    atPoint = rowOf('Work').querySelector('.holster-name-text');
    await send(DROP_OVER, { x: 40, y: 12 });
    expect(pointAt).toHaveBeenLastCalledWith(40, 12);
    expect(highlighted('Work')).toBe(true);
    atPoint = rowOf('Gone');
    await send(DROP_OVER, { x: 40, y: 40 });
    expect(highlighted('Work')).toBe(false);
    expect(highlighted('Gone')).toBe(true);
    await send(DROP_OVER, null);
    expect(highlighted('Gone')).toBe(false);
  });

  it('hands a drop to the holster of the row it landed on, active or not', async () => {
    const second: Holster = { id: 's1', name: 'Second', path: '/home/u/Second' };
    const { onDropItem, onError } = renderHolsters([work, second], 'w1');
    await settle();
    atPoint = rowOf('Second');
    await send(DROP_OVER, { x: 5, y: 50 });
    await send(DROPPED, { x: 5, y: 50, id: 3, kind: 'files' });
    expect(onDropItem).toHaveBeenCalledWith(second, 3);
    expect(highlighted('Second')).toBe(false);
    expect(onError).not.toHaveBeenCalled();
    expect(host.forgetPastedItem).not.toHaveBeenCalled();
  });

  it('refuses a drop on a holster whose folder is missing, with a message', async () => {
    const { onDropItem, onError } = renderHolsters([work, gone], 'w1');
    await settle();
    atPoint = rowOf('Gone');
    await send(DROPPED, { x: 5, y: 50, id: 4, kind: 'image' });
    await settle();
    expect(onDropItem).not.toHaveBeenCalled();
    expect(onError).toHaveBeenCalledWith('The folder of Gone is missing');
    expect(host.forgetPastedItem).toHaveBeenCalledWith(4);
  });

  it('hands a drop on a row marked missing to its holster once its folder is back', async () => {
    const { onDropItem, onError } = renderHolsters([work, gone], 'w1');
    await settle();
    expect(rowOf('Gone').classList.contains('holster-row--missing')).toBe(true);
    host.pathExists.mockResolvedValue(true);
    atPoint = rowOf('Gone');
    await send(DROPPED, { x: 5, y: 50, id: 6, kind: 'image' });
    await settle();
    expect(onDropItem).toHaveBeenCalledWith(gone, 6);
    expect(onError).not.toHaveBeenCalled();
    expect(host.forgetPastedItem).not.toHaveBeenCalled();
    expect(rowOf('Gone').classList.contains('holster-row--missing')).toBe(false);
  });

  it('lets go of a drop beside the rows', async () => {
    const { onDropItem, onError } = renderHolsters([work], 'w1');
    await settle();
    atPoint = screen.getByText('Holsters');
    await send(DROPPED, { x: 5, y: 2, id: 5, kind: 'text' });
    expect(onDropItem).not.toHaveBeenCalled();
    expect(onError).not.toHaveBeenCalled();
    expect(host.forgetPastedItem).toHaveBeenCalledWith(5);
  });

  it('says why a drop on a row could not be taken', async () => {
    const { onDropItem, onError } = renderHolsters([work], 'w1');
    await settle();
    atPoint = rowOf('Work');
    await send(DROPPED, { x: 5, y: 20, error: 'Only files, images and text can be dropped on a holster' });
    expect(onError).toHaveBeenCalledWith('Only files, images and text can be dropped on a holster');
    expect(onDropItem).not.toHaveBeenCalled();
    expect(host.forgetPastedItem).not.toHaveBeenCalled();
  });
});
