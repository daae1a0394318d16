import { describe, expect, it } from 'vitest';
import { errorText, invokeCommand, listenEvent, NO_BRIDGE_MESSAGE } from './bridge';
import { closeWindow, minimizeWindow } from './commands';
import { install, makeBridge, reject } from './test/fakeBridge';

describe('bridge functions', () => {
  it('without the bridge: commands fail at once with the page error', async () => {
    await expect(invokeCommand('setup_plan')).rejects.toThrow(NO_BRIDGE_MESSAGE);
    const un = await listenEvent('setup://log', () => {});
    expect(typeof un).toBe('function');
    expect(() => un()).not.toThrow();
    expect(() => minimizeWindow()).not.toThrow();
    expect(() => closeWindow()).not.toThrow();
  });

  it('the missing-bridge text names the bridge and the setup program', () => {
    expect(NO_BRIDGE_MESSAGE).toMatch(/Ponte/);
    expect(NO_BRIDGE_MESSAGE).toMatch(/Vantorin Setup/);
  });

  it('invoke passes name and arguments (an empty object by default) and answers the JSON', async () => {
    const b = install(makeBridge({ setup_plan: { mode: 'install' } }));
    await expect(invokeCommand('setup_plan')).resolves.toEqual({ mode: 'install' });
    await invokeCommand('finish', { launch: true });
    expect(b.calls).toEqual([
      { cmd: 'setup_plan', args: {} },
      { cmd: 'finish', args: { launch: true } },
    ]);
  });

  it('a native error is the plain text, unchanged', async () => {
    install(makeBridge({ start_uninstall: reject('remoção já em andamento') }));
    const err = await invokeCommand('start_uninstall', { opts: { remove_user_data: false } }).catch((e) => e);
    expect(err).toBe('remoção já em andamento');
    expect(errorText(err)).toBe('remoção já em andamento');
    expect(errorText(new Error('x'))).toBe('x');
  });

  it('the global is read afresh on every use', async () => {
    await expect(invokeCommand('get_mode')).rejects.toThrow();
    const b = install(makeBridge());
    await invokeCommand('get_mode');
    expect(b.calls).toHaveLength(1);
  });

  it('listen hands the handler the payload alone and answers the unlisten', async () => {
    const b = install(makeBridge());
    const got: unknown[] = [];
    const un = await listenEvent('setup://step', (p) => got.push(p));
    b.emit('setup://step', { id: 'git' });
    un();
    b.emit('setup://step', { id: 'claude' });
    expect(got).toEqual([{ id: 'git' }]);
  });
});
