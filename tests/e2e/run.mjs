#!/usr/bin/env node
// End-to-end suite: the built page in Chromium, its bridge forwarded to vantorin-setup-driver
// running the real commands and pipelines in a sandbox profile with fake tools.
//
//   node tests/e2e/run.mjs <driver executable> [emulator]
//
// With an emulator (out/windows-app/wine-run) the driver is the Windows build under Wine.
// Prints "N passed, M failed" last; screenshots go to out/e2e-artifacts/.

import fs from 'node:fs';
import path from 'node:path';
import {
  Driver,
  Failure,
  NativePlatform,
  UNINSTALL_KEY,
  WinePlatform,
  openPage,
  check,
  chromium,
  equal,
  root,
  servePage,
  sleep,
  tempDir,
  waitFor,
} from './harness.mjs';

const [driverArg, emulatorArg] = process.argv.slice(2);
if (!driverArg) {
  console.error('usage: run.mjs <driver executable> [emulator]');
  process.exit(2);
}
const driverPath = path.resolve(driverArg);
const platform = emulatorArg ? new WinePlatform(driverPath, path.resolve(emulatorArg)) : new NativePlatform(driverPath);
const wine = platform.name === 'wine';
const artifacts = path.join(root, 'out', 'e2e-artifacts');
fs.mkdirSync(artifacts, { recursive: true });
const payloadSize = fs.statSync(platform.payloadApp).size;
const TIMEOUT = wine ? 90000 : 30000;

// ---- scenario plumbing ----

let context;
let pageUrl;
let current; // { name, page, driver, shots }

function startDriver(sb, args = []) {
  const { command, args: full } = platform.command(args);
  return new Driver(command, full, sb.env, sb.base);
}

async function shot(label) {
  if (!current?.page) return;
  const file = path.join(artifacts, `${platform.name}-${current.name}-${String(++current.shots).padStart(2, '0')}-${label}.png`);
  await current.page.screenshot({ path: file }).catch(() => {});
}

// The page scripts the program ships: the page runs on them, as in the window.
const scripts = platform.pageScripts();

async function openSetup(sb, args = [], options = {}) {
  const driver = startDriver(sb, args);
  current.driver = driver;
  const page = await openPage(context, pageUrl, driver, { ...options, scripts });
  current.page = page;
  return { driver, page };
}

/** The page's visible text of a screen, once it holds `text`. */
async function seeText(page, text, timeoutMs = TIMEOUT) {
  await page.getByText(text, { exact: false }).first().waitFor({ state: 'visible', timeout: timeoutMs });
}

async function click(page, name) {
  const button = page.locator('main').getByRole('button', { name, exact: true });
  await button.waitFor({ state: 'visible', timeout: TIMEOUT });
  // The intro covers the page until it has faded; the screens rise in.
  await waitFor('intro gone', async () => (await page.locator('[data-testid="intro"]').count()) === 0, TIMEOUT);
  await button.click();
}

async function seen(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.__seen)));
}

function lastRow(seenRows, label) {
  const list = seenRows.rows[label];
  check(list && list.length, `row "${label}" was never shown`);
  return JSON.parse(list[list.length - 1]);
}

/** Installs without the page: the driver alone, as a second run's precondition. */
async function installHeadless(sb, installDir) {
  const driver = startDriver(sb);
  try {
    const answer = await driver.call('start_install', {
      opts: {
        install_dir: platform.text(installDir),
        desktop_shortcut: true,
        add_to_path: true,
        kill_running: true,
        install_node: false,
        install_gh: false,
      },
    });
    check(!('err' in answer), `start_install refused: ${answer.err}`);
    await waitFor('setup://done or setup://error', () =>
      driver.events.find((e) => e.event === 'setup://done' || e.event === 'setup://error'), TIMEOUT);
    const error = driver.events.find((e) => e.event === 'setup://error');
    check(!error, `headless installation failed: ${JSON.stringify(error?.payload)}`);
  } finally {
    driver.send({ window_event: 'close_requested' });
    await driver.waitExit().catch(() => driver.kill());
  }
}

async function finishAndExpectExit(page, driver, button) {
  await click(page, button);
  const { code } = await driver.waitExit();
  equal(code, 0, `exit code after "${button}"`);
  check(driver.events.some((e) => e.event === 'app://closing'), 'the page was not told app://closing');
}

function assertInstalled(sb, dir, { desktop }) {
  for (const f of ['vantorin.exe', 'uninstall.exe']) check(fs.existsSync(path.join(dir, f)), `${f} missing in ${dir}`);
  equal(fs.statSync(path.join(dir, 'vantorin.exe')).size, payloadSize, 'size of the installed vantorin.exe');
  const link = platform.readLink(sb.startMenuLink);
  check(link, `Start Menu shortcut missing: ${sb.startMenuLink}`);
  if (link.target !== undefined) equal(link.target, path.join(dir, 'vantorin.exe'), 'Start Menu shortcut target');
  equal(platform.readLink(sb.desktopLink) !== null, desktop, 'a Desktop shortcut exists');
}

async function assertRegistered(sb, dir, version) {
  equal(await platform.userValue(sb, UNINSTALL_KEY, 'DisplayVersion'), version, 'DisplayVersion');
  equal(await platform.userValue(sb, UNINSTALL_KEY, 'InstallLocation'), platform.text(dir), 'InstallLocation');
  const uninstall = await platform.userValue(sb, UNINSTALL_KEY, 'UninstallString');
  equal(uninstall, `"${platform.text(path.join(dir, 'uninstall.exe'))}" --uninstall`, 'UninstallString');
}

async function userPathEntries(sb) {
  const value = (await platform.userValue(sb, 'Environment', 'Path')) ?? '';
  return value.split(';').filter(Boolean);
}

// ---- scenarios ----

const scenarios = [];
const scenario = (name, run) => scenarios.push({ name, run });

let appVersion; // read from the first plan

scenario('first-install', async (sb) => {
  const chosen = path.join(sb.base, 'Escolhida', 'Vantorin');
  const { page, driver } = await openSetup(sb, [], { pickFolder: () => platform.text(chosen) });
  await seeText(page, 'Bem-vindo ao Vantorin');
  const plan = (await driver.call('setup_plan')).ok;
  appVersion = plan.app_version;
  await seeText(page, `v${appVersion} · Windows · instalação por usuário (sem admin)`);
  check(driver.windowOps.includes('show'), 'the page did not show the window');
  await shot('welcome');
  await click(page, 'Instalar');

  await seeText(page, 'Opções de instalação');
  await seeText(page, sb.defaultDirText ?? platform.text(sb.defaultDir));
  await seeText(page, sb.versions.git); // the Git tile shows the detected version
  await seeText(page, `já instalado (${sb.versions.node})`);
  await click(page, 'Alterar…');
  await seeText(page, platform.text(chosen));
  await shot('options');
  await click(page, 'Instalar agora');

  await seeText(page, 'Vantorin instalado');
  await seeText(page, `instalado em ${platform.text(chosen)}`);
  await shot('done');
  const s = await seen(page);
  check(s.titles.includes('Instalando o Vantorin'), `progress title not shown: ${s.titles}`);
  equal(lastRow(s, 'Microsoft WebView2'), { status: 'skipped', detail: 'já presente', pct: null }, 'WebView2 row');
  equal(lastRow(s, 'Git').status, 'skipped', 'Git row status');
  check(lastRow(s, 'Git').detail.includes(sb.versions.git), `Git row detail: ${lastRow(s, 'Git').detail}`);
  equal(lastRow(s, 'Vantorin (app)').detail, `Vantorin ${appVersion} instalado`, 'app row detail');
  equal(lastRow(s, 'Atalhos').detail, 'Menu Iniciar + Área de trabalho', 'shortcuts row detail');
  equal(lastRow(s, 'Comando do terminal (PATH)').detail, '`vantorin` disponível no terminal', 'PATH row detail');
  equal(lastRow(s, 'Desinstalador + registro').status, 'ok', 'registry row status');
  check(!s.rows['Node.js LTS'] && !s.rows['GitHub CLI'], 'rows of tools that were not chosen were shown');
  const pcts = s.pct.map((p) => parseInt(p, 10));
  check(pcts.every((p, i) => i === 0 || p >= pcts[i - 1]), `overall percentage went back: ${s.pct}`);
  check(pcts.length > 1 && pcts[pcts.length - 1] === 100, `overall percentage did not reach 100%: ${s.pct}`);
  check(s.logs.some((l) => l.startsWith('auto-update do app apontado para ')), `log lines: ${JSON.stringify(s.logs)}`);

  assertInstalled(sb, chosen, { desktop: true });
  await assertRegistered(sb, chosen, appVersion);
  check((await userPathEntries(sb)).includes(platform.text(chosen)), 'install folder not on the user PATH');
  const settings = path.join(sb.appData, 'vantorin/Vantorin/config/settings.toml');
  check(fs.existsSync(settings) && /update_url/.test(fs.readFileSync(settings, 'utf8')), 'settings.toml lacks update_url');

  await finishAndExpectExit(page, driver, 'Concluir');
});

scenario('second-run-modify', async (sb) => {
  const dir = path.join(sb.base, 'Apps', 'Vantorin');
  await installHeadless(sb, dir);
  const { page, driver } = await openSetup(sb);
  await seeText(page, 'Modificar o Vantorin');
  const plan = (await driver.call('setup_plan')).ok;
  await seeText(page, `Modificar · v${plan.app_version}`);
  await seeText(page, `Você já está na versão ${plan.app_version}`);
  await shot('welcome');
  await click(page, 'Modificar');
  await seeText(page, platform.text(dir)); // the existing folder is proposed
  await page.getByRole('checkbox', { name: 'Atalho na Área de trabalho' }).uncheck();
  await page.getByRole('checkbox', { name: 'Comando `vantorin` no terminal' }).uncheck();
  await click(page, 'Instalar agora');
  await seeText(page, 'Vantorin instalado');
  await shot('done');
  const s = await seen(page);
  check(s.titles.includes('Modificando o Vantorin'), `progress title: ${s.titles}`);
  equal(lastRow(s, 'Atalhos').detail, 'Menu Iniciar', 'shortcuts row detail');
  equal(lastRow(s, 'Comando do terminal (PATH)'), { status: 'skipped', detail: 'desmarcado', pct: null }, 'PATH row');
  assertInstalled(sb, dir, { desktop: true }); // an unchecked option removes nothing
  await assertRegistered(sb, dir, plan.app_version);

  // A page loaded again after the run (a reload, a render process that came back) shows the run's
  // end, not the welcome screen: the plan tells of the run as the page was told of it.
  const { run } = (await driver.call('setup_plan')).ok;
  equal(run.kind, 'install', "the plan's run");
  equal(run.options.install_dir, platform.text(dir), "the run's folder");
  equal(run.options.add_to_path, false, "the run's PATH choice");
  equal(run.done, driver.events.find((e) => e.event === 'setup://done').payload, "the run's end");
  equal(run.steps.find((st) => st.id === 'path'), { detail: 'desmarcado', id: 'path', status: 'skipped' }, 'the PATH step');
  equal(run.steps.map((st) => st.id), ['webview2', 'git', 'claude', 'payload', 'shortcuts', 'path', 'registry'], 'the steps');
  await page.reload();
  await seeText(page, 'Vantorin instalado');
  equal(await page.getByText('Modificar o Vantorin').count(), 0, 'welcome headlines after the reload');
  await shot('done-after-reload');
  await finishAndExpectExit(page, driver, 'Concluir');
});

scenario('update-from-older', async (sb) => {
  const dir = path.join(sb.base, 'Velho', 'Vantorin');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'vantorin.exe'), 'old build');
  await platform.recordOlderInstall(sb, dir, '0.9.3');
  const { page, driver } = await openSetup(sb);
  await seeText(page, 'Atualizar o Vantorin');
  const plan = (await driver.call('setup_plan')).ok;
  await seeText(page, `A versão ${plan.app_version} vai substituir a instalação atual (0.9.3).`);
  await seeText(page, `Atualizar · v${plan.app_version}`);
  await shot('welcome');
  await click(page, 'Atualizar');
  await seeText(page, platform.text(dir));
  await click(page, 'Instalar agora');
  await seeText(page, 'Vantorin instalado');
  await seeText(page, `instalado em ${platform.text(dir)}`);
  await shot('done');
  const s = await seen(page);
  check(s.titles.includes('Atualizando o Vantorin'), `progress title: ${s.titles}`);
  assertInstalled(sb, dir, { desktop: true });
  await assertRegistered(sb, dir, plan.app_version);
  await finishAndExpectExit(page, driver, 'Concluir');
});

for (const withData of [false, true]) {
  scenario(withData ? 'remove-with-data' : 'remove-keep-data', async (sb) => {
    const dir = path.join(sb.base, 'Apps', 'Vantorin');
    await installHeadless(sb, dir);
    const data = path.join(sb.appData, 'vantorin');
    fs.mkdirSync(path.join(data, 'squads'), { recursive: true });
    fs.writeFileSync(path.join(data, 'squads', 'meu-squad.json'), '{}');
    check((await userPathEntries(sb)).includes(platform.text(dir)), 'precondition: folder on PATH');

    const { page, driver } = await openSetup(sb, ['--uninstall', '--origin', platform.text(dir)]);
    await seeText(page, 'Remover o Vantorin?');
    await seeText(page, platform.text(dir));
    await seeText(page, 'Desinstalar');
    if (withData) await page.getByRole('checkbox', { name: 'Também apagar meus dados e configurações' }).check();
    await shot('confirm');
    await click(page, 'Remover');
    await seeText(page, 'Vantorin removido');
    await seeText(page, 'Git e Claude CLI permanecem instalados (ferramentas compartilhadas).');
    await shot('done');
    // The removal ends before the progress screen has risen in (the page waits for the exit of
    // the confirmation screen), so its rows are read from the events the page was sent.
    const steps = Object.fromEntries(
      driver.events.filter((e) => e.event === 'setup://step').map((e) => [e.payload.id, e.payload]));
    const row = (id) => ({ status: steps[id]?.status, detail: steps[id]?.detail ?? null });
    equal(row('close_app'), { status: 'skipped', detail: 'não estava aberto' }, 'close_app step');
    for (const id of ['remove_shortcuts', 'remove_path', 'remove_registry', 'remove_app']) {
      equal(row(id).status, 'ok', `step ${id}`);
    }
    const dataText = sb.appDataText ? `${sb.appDataText}\\vantorin` : platform.text(data);
    if (withData) equal(row('remove_data'), { status: 'ok', detail: dataText }, 'remove_data step');
    else equal(row('remove_data'), { status: 'skipped', detail: 'preservados' }, 'remove_data step');

    check(!fs.existsSync(path.join(dir, 'vantorin.exe')), 'vantorin.exe still there');
    check(!fs.existsSync(sb.startMenuLink), 'Start Menu shortcut still there');
    check(!fs.existsSync(sb.desktopLink), 'Desktop shortcut still there');
    check(!(await platform.userKeyExists(sb, UNINSTALL_KEY)), 'uninstall entry still there');
    check(!(await userPathEntries(sb)).includes(platform.text(dir)), 'install folder still on PATH');
    equal(fs.existsSync(path.join(data, 'squads', 'meu-squad.json')), !withData, 'user data kept');
    await finishAndExpectExit(page, driver, 'Fechar');
  });
}

scenario('failed-step-retry', async (sb) => {
  // The installation folder is a file: extraction fails; the user removes it and tries again.
  const dir = path.join(sb.base, 'Bloqueada', 'Vantorin');
  fs.mkdirSync(path.dirname(dir), { recursive: true });
  fs.writeFileSync(dir, 'not a folder');
  const { page, driver } = await openSetup(sb, [], { pickFolder: () => platform.text(dir) });
  await seeText(page, 'Bem-vindo ao Vantorin');
  await click(page, 'Instalar');
  await click(page, 'Alterar…');
  await seeText(page, platform.text(dir));
  await click(page, 'Instalar agora');
  await page.getByRole('alert').waitFor({ state: 'visible', timeout: TIMEOUT });
  await driver.flushEvents();
  await sleep(300);
  await shot('failed');
  const error = driver.events.find((e) => e.event === 'setup://error');
  check(error, 'no setup://error event');
  equal(error.payload.step, 'payload', 'failed step');
  const alert = (await page.getByRole('alert').textContent()).trim();
  check(alert.startsWith(error.payload.message), `alert "${alert}" does not show "${error.payload.message}"`);
  const s = await seen(page);
  equal(lastRow(s, 'Vantorin (app)').status, 'failed', 'app row status');
  equal(lastRow(s, 'Atalhos').status, 'pending', 'shortcuts row status');
  // 7 rows; webview2, git, claude and the failed payload are done: 4/7.
  equal((await page.getByTestId('overall-pct').textContent()).trim(), '57%', 'overall percentage');
  check(s.logs.includes(error.payload.message) || s.logs.some((l) => error.payload.message.includes(l)),
    `the failure is not in the log: ${JSON.stringify(s.logs)}`);
  check(!driver.events.some((e) => e.event === 'setup://done'), 'a failed run reported done');
  check(!(await platform.userKeyExists(sb, UNINSTALL_KEY)), 'a failed run registered an uninstall entry');

  fs.rmSync(dir);
  await click(page, 'Tentar novamente');
  await seeText(page, 'Vantorin instalado');
  await shot('done');
  assertInstalled(sb, dir, { desktop: true });
  await assertRegistered(sb, dir, appVersion ?? (await driver.call('setup_plan')).ok.app_version);
  await finishAndExpectExit(page, driver, 'Concluir');
});

scenario('concurrent-start', async (sb) => {
  // A hundred start_install calls written at once: one run is accepted, the others are refused
  // while it goes, and the run reports its end once.
  const dir = path.join(sb.base, 'Concorrente', 'Vantorin');
  const driver = startDriver(sb);
  current.driver = driver;
  const opts = {
    install_dir: platform.text(dir),
    desktop_shortcut: false,
    add_to_path: false,
    kill_running: true,
    install_node: false,
    install_gh: false,
  };
  const answers = await Promise.all(Array.from({ length: 100 }, () => driver.call('start_install', { opts })));
  const accepted = answers.filter((a) => 'ok' in a);
  equal(accepted.length, 1, 'accepted start_install calls');
  equal(accepted[0].ok, null, 'the accepted answer');
  const refusals = new Set(answers.filter((a) => 'err' in a).map((a) => a.err));
  equal([...refusals], ['instalação já em andamento'], 'the refusals');
  await waitFor('setup://done or setup://error', () =>
    driver.events.find((e) => e.event === 'setup://done' || e.event === 'setup://error'), TIMEOUT);
  await sleep(300);
  const ends = driver.events.filter((e) => e.event === 'setup://done' || e.event === 'setup://error');
  equal(ends.map((e) => e.event), ['setup://done'], 'the ends reported');
  assertInstalled(sb, dir, { desktop: false });
  driver.send({ window_event: 'close_requested' });
  equal((await driver.waitExit()).code, 0, 'exit code');
});

// ---- running ----

async function main() {
  const dist = path.join(root, 'ui', 'dist');
  check(fs.existsSync(path.join(dist, 'index.html')), `${dist} is not built (npm --prefix ui run build)`);
  const server = await servePage(dist);
  pageUrl = server.url;
  const profile = tempDir('vantorin-e2e-chromium-');
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 780, height: 560 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const only = process.env.E2E_ONLY;
  let passed = 0;
  let failed = 0;
  for (const sc of scenarios) {
    if (only && !only.split(',').includes(sc.name)) continue;
    const started = Date.now();
    const sb = platform.sandbox(sc.name);
    current = { name: sc.name, page: null, driver: null, shots: 0 };
    try {
      await sc.run(sb);
      if (current.page) {
        const errors = current.driver.pageErrors;
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      }
      passed++;
      console.log(`ok   ${platform.name} ${sc.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (err) {
      failed++;
      await shot('failure');
      console.log(`FAIL ${platform.name} ${sc.name}: ${err instanceof Failure ? err.message : err.stack}`);
      if (current.driver?.stderr) console.log(`     driver stderr: ${current.driver.stderr.slice(-2000)}`);
      if (current.driver?.protocolErrors.length) console.log(`     protocol errors: ${current.driver.protocolErrors}`);
    } finally {
      current.driver?.kill();
      await current.page?.close().catch(() => {});
      await platform.cleanup(sb);
    }
  }
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((err) => {
  console.log(`FAIL suite: ${err.stack ?? err}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
