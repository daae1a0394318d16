import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { logTime } from '../logic';
import { install, makeBridge } from '../test/fakeBridge';
import { useLog } from './useLog';

describe('useLog', () => {
  const payload = (i: number) => ({ line: `l${i}`, step: 'git', stream: 'stdout', ts: 1_767_300_000_000 + i * 250 });

  it('appends the events of one delivery in one update, numbered in arrival order, each time formatted', async () => {
    const b = install(makeBridge());
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useLog();
    });
    await act(async () => {});
    const before = renders;

    await act(async () => {
      for (let i = 0; i < 600; i++) b.emit('setup://log', payload(i));
    });
    expect(renders - before).toBe(1);
    expect(result.current).toHaveLength(500);
    expect(result.current[0]).toMatchObject({ line: 'l100', seq: 100 });
    expect(result.current[499]).toMatchObject({ line: 'l599', seq: 599 });
    for (const l of [result.current[0], result.current[3], result.current[499]]) expect(l.time).toBe(logTime(l.ts));

    await act(async () => b.emit('setup://log', payload(600)));
    expect(result.current).toHaveLength(500);
    expect(result.current[0].seq).toBe(101);
    expect(result.current[499]).toMatchObject({ line: 'l600', seq: 600, time: logTime(payload(600).ts) });
  });
});
