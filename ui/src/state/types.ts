export interface Task {
  id: string;
  text: string;
  done: boolean;
}

export interface Holster {
  id: string;
  name: string;
  path: string;
}

export interface AppData {
  tasks: Task[];
  holsters: Holster[];
  scratchpad: string;
  activeHolsterId: string | null;
  sectionHeights: [number, number, number];
  fontSize: number;
  // Members written by other versions stay in the record and are saved back.
  [other: string]: unknown;
}

export type SaveMode = 'image' | 'text';
