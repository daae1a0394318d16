// A minimal page for the host's tests: it shows the window once it has rendered, draws its own
// title bar with a drag region and a close button, and fades out on "app://closing".
const bridge = window.__VANTORIN__;
const root = document.getElementById('root');
root.innerHTML = `
  <header class="bar" data-vantorin-drag-region>
    <span data-vantorin-drag-region>Vantorin</span>
    <button id="close" title="Fechar">×</button>
  </header>
  <main><p id="status">página de teste</p></main>`;
const status = document.getElementById('status');
if (bridge) {
  document.getElementById('close').addEventListener('click', () => bridge.window.close());
  bridge.event.listen('app://closing', () => {
    document.body.classList.add('closing');
    status.textContent = 'fechando';
  });
  bridge.invoke('show_window').then(
    () => { status.textContent = 'janela visível'; },
    (error) => { status.textContent = String(error); });
} else {
  status.textContent = 'sem ponte';
}
