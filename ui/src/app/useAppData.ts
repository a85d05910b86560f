import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { setCloseRequestedHandler } from '../lib/bridge';
import type { CloseRequest } from '../lib/bridge';
import type { AppData } from '../state/types';
import { commitOpenFields } from './closeCommits';
import { freshAppData } from './defaultAppData';
import { waitForKeysFence } from './keysFence';
import { loadAppData } from './loadAppData';
import { flushPendingEdits } from './pendingEdits';
import { saveAppData } from './saveAppData';
import { createSaveScheduler } from './scheduleSave';
import type { SaveScheduler } from './scheduleSave';

export type AppDataUpdate = Partial<AppData>;

export interface AppDataState {
  data: AppData;
  isLoaded: boolean;
  // The state as of the last update, also between an update and the render it causes.
  latest: MutableRef<AppData>;
  updateAppData(partial: AppDataUpdate): void;
}

export function useAppData(): AppDataState {
  const [data, setData] = useState<AppData>(freshAppData);
  const [isLoaded, setLoaded] = useState(false);
  const latest = useRef<AppData>(data);
  const scheduler = useRef<SaveScheduler | null>(null);
  if (scheduler.current === null) {
    scheduler.current = createSaveScheduler(saveAppData, flushPendingEdits);
  }
  const saves = scheduler.current;

  useEffect(() => {
    let mounted = true;
    void loadAppData().then((loaded) => {
      if (!mounted) return;
      latest.current = loaded;
      setData(loaded);
      setLoaded(true);
    });
    return () => {
      mounted = false;
    };
  }, []);

  // Typing just before closing must not be lost: the host waits for this before it destroys the
  // window. It waits for the keys typed before the close, commits what is typed in open fields,
  // then writes everything still pending.
  const saveBeforeClose = useCallback(
    async (request?: CloseRequest) => {
      if (request?.keysFence) await waitForKeysFence(request.keysFence);
      commitOpenFields();
      return saves.flushPendingSave();
    },
    [saves],
  );

  useEffect(() => {
    setCloseRequestedHandler(saveBeforeClose);
    return () => {
      setCloseRequestedHandler(undefined);
      void saves.flushPendingSave();
    };
  }, [saves, saveBeforeClose]);

  // Composes on the latest state, so several updates in one action all take effect.
  const updateAppData = useCallback(
    (partial: AppDataUpdate) => {
      const next: AppData = { ...latest.current, ...partial };
      latest.current = next;
      saves.scheduleSave(next);
      setData(next);
    },
    [saves],
  );

  return { data, isLoaded, latest, updateAppData };
}
