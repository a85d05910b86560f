import { describe, expect, it } from 'vitest';
import { folderNameProblem, joinPath, lastPathPart, separatorOf } from './paths';

describe('lastPathPart', () => {
  it.each([
    ['C:\\Users\\me\\Invoices', 'Invoices'],
    ['/home/u/Work', 'Work'],
    ['/home/u\\odd name', 'odd name'],
    ['C:\\mixed/last', 'last'],
    ['plain', 'plain'],
    ['C:\\', ''],
    ['/', ''],
    ['', ''],
  ])('%j gives %j', (path, name) => {
    expect(lastPathPart(path)).toBe(name);
  });
});

describe('joinPath', () => {
  it.each([
    ['D:\\Work', 'Invoices', 'D:\\Work\\Invoices'],
    ['D:\\', 'Invoices', 'D:\\\\Invoices'],
    ['/home/u/Work', 'Invoices', '/home/u/Work/Invoices'],
    ['/', 'Invoices', '//Invoices'],
    ['C:\\a/b', 'x', 'C:\\a/b/x'],
    ['relative', 'x', 'relative/x'],
  ])('%j + %j gives %j', (parent, name, joined) => {
    expect(joinPath(parent, name)).toBe(joined);
  });

  it('uses a backslash only when the parent has one and no slash', () => {
    expect(separatorOf('D:\\Work')).toBe('\\');
    expect(separatorOf('D:\\Work/sub')).toBe('/');
    expect(separatorOf('Work')).toBe('/');
  });
});

describe('folderNameProblem', () => {
  const separator = 'A folder name cannot contain / or \\';
  const dots = 'A folder name cannot be made of dots only';
  it.each([
    ['Invoices', null],
    ['..hidden', null],
    ['a..b', null],
    ['name with spaces', null],
    ['a/b', separator],
    ['../up', separator],
    ['C:\\Windows', separator],
    ['trailing/', separator],
    ['.', dots],
    ['..', dots],
    ['....', dots],
  ])('%j gives %j', (name, problem) => {
    expect(folderNameProblem(name)).toBe(problem);
  });
});
