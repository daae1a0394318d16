import { describe, expect, it } from 'vitest';
import { makePlan, runningInstall } from '../test/fakeBridge';
import type { InstallOptions, RunRecord } from '../types';
import { flowReducer, initialFlow, retryStart, type Flow, type FlowAction } from './flow';

const opts: InstallOptions = {
  install_dir: 'C:\\V',
  desktop_shortcut: false,
  add_to_path: true,
  kill_running: true,
  install_node: true,
  install_gh: false,
};

const failure: FlowAction = { type: 'failed', error: { step: 'git', message: 'falhou', logTail: [] } };

const run = (actions: FlowAction[], from: Flow = initialFlow) => actions.reduce(flowReducer, from);

const loaded = run([{ type: 'plan loaded', plan: makePlan() }]);
const installing = run([{ type: 'to options' }, { type: 'begin', start: { kind: 'install', opts } }], loaded);

describe('the screen flow', () => {
  it.each([
    ['install', 'welcome'],
    ['uninstall', 'confirm'],
  ] as const)('a plan in %s mode opens on %s; a failed plan stays on the boot view with its text', (mode, screen) => {
    expect(initialFlow.screen).toBe('boot');
    expect(run([{ type: 'plan loaded', plan: makePlan({ mode }) }]).screen).toBe(screen);
    expect(run([{ type: 'plan failed', message: 'x' }])).toMatchObject({ screen: 'boot', bootError: 'x' });
  });

  it('a begun run starts with empty records and no error, and remembers the options it was started with', () => {
    const failed = run(
      [
        { type: 'step', event: { id: 'git', status: 'ok', detail: undefined as unknown as null } },
        { type: 'progress', event: { step: 'payload', pct: 42, msg: null } },
        { type: 'progress', event: { step: 'git', pct: 'x' as unknown as number, msg: null } },
        failure,
      ],
      installing,
    );
    expect(failed).toMatchObject({
      screen: 'install',
      phase: 'failed',
      steps: { git: { status: 'ok', detail: null } },
      progress: { payload: 42, git: null },
      error: { message: 'falhou' },
    });

    const again = run([{ type: 'begin', start: { kind: 'removal', removeUserData: true } }], failed);
    expect(again).toMatchObject({ screen: 'removing', phase: 'running', steps: {}, progress: {}, error: null });
    expect(again.lastInstall).toBe(opts);
  });

  it.each([
    ['install', { kind: 'install', opts }, 'payload'],
    ['removal', { kind: 'removal', removeUserData: false }, 'remove_app'],
  ] as const)('a refused %s start fails under the step %s, with no log tail', (_, start, step) => {
    const refused = run([{ type: 'begin', start }, { type: 'start refused', start, message: 'não' }], loaded);
    expect(refused.phase).toBe('failed');
    expect(refused.error).toEqual({ step, message: 'não', logTail: [] });
  });

  it('back to the options keeps the last choices; back to the welcome screen drops them', () => {
    const back = run([{ type: 'back to options' }], installing);
    expect(back).toMatchObject({ screen: 'options', keptOptions: opts });
    expect(run([{ type: 'back to welcome' }], back)).toMatchObject({ screen: 'welcome', keptOptions: null });
  });

  it('"setup://done" shows the done screen from any screen, with its payload', () => {
    const done = { elapsedMs: 1, installDir: 'C:\\V', ok: true, warnings: [] };
    for (const from of [loaded, run([{ type: 'to options' }], loaded), installing]) {
      expect(from.screen).not.toBe('done');
      expect(run([{ type: 'done', done }], from)).toMatchObject({ screen: 'done', phase: 'done', done });
    }
  });

  it.each([
    ['a failed installation', [failure], { kind: 'install', opts }],
    ['a running installation', [], null],
    ['a failed installation left for the options', [failure, { type: 'back to options' }], null],
    [
      'a failed removal that removed the user data',
      [
        { type: 'begin', start: { kind: 'removal', removeUserData: true } },
        { type: 'start refused', start: { kind: 'removal', removeUserData: true }, message: '' },
      ],
      { kind: 'removal', removeUserData: false },
    ],
  ] as [string, FlowAction[], unknown][])('a retry of %s starts %j', (_, actions, start) => {
    expect(installing.phase).toBe('running');
    expect(retryStart(run(actions, installing))).toEqual(start);
  });

  describe('a plan that tells of a run (the page was loaded while it went on)', () => {
    const doneEvent = { elapsedMs: 9, installDir: 'C:\\V', ok: true, warnings: [] };
    const gitFailed = { logTail: [], message: 'falhou', step: 'git' as const };

    it.each([
      ['going', runningInstall(), 'install', 'running'],
      ['failed', runningInstall({}, { error: gitFailed }), 'install', 'failed'],
      ['done', runningInstall({}, { done: doneEvent }), 'done', 'done'],
      [
        'a removal going',
        { ...runningInstall(), kind: 'removal', options: { remove_user_data: true }, steps: [] } as RunRecord,
        'removing',
        'running',
      ],
    ] as [string, RunRecord, string, string][])('%s: shows it on %s, never the first screen', (_, record, screen, phase) => {
      const flow = run([{ type: 'plan loaded', plan: makePlan({ run: record }) }]);
      expect(flow).toMatchObject({ screen, phase, error: record.error, done: record.done });
    });

    it('rows and percentages from the record, under the events sent since the page subscribed; its options as the last', () => {
      const record = runningInstall(
        { install_gh: true },
        {
          steps: [
            { detail: 'já presente', id: 'webview2', status: 'skipped' },
            { detail: 'baixando', id: 'git', status: 'running' },
          ],
          progress: [{ msg: null, pct: 10, step: 'payload' }],
        },
      );
      const flow = run([
        { type: 'step', event: { detail: null, id: 'git', status: 'ok' } },
        { type: 'plan loaded', plan: makePlan({ run: record }) },
      ]);
      expect(flow.steps).toEqual({
        webview2: { status: 'skipped', detail: 'já presente' },
        git: { status: 'ok', detail: null },
      });
      expect(flow.progress).toEqual({ payload: 10 });
      expect(flow.lastInstall).toEqual(record.options);
      // a failed run so shown is retried with what it was started with
      const failed = run([{ type: 'failed', error: gitFailed }], flow);
      expect(retryStart(failed)).toEqual({ kind: 'install', opts: record.options });
    });
  });
});
