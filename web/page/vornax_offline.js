// Makes the page installable and usable offline: registers the service
// worker (vornax_sw.js, written by the build with the site's version), says
// when the copy for offline use is kept, and shows an Install button where
// the browser offers to install the page.
'use strict';
(() => {
  const note = document.getElementById('offline-note');
  const install = document.getElementById('install');
  let offer = null;  // the browser's install prompt, kept until the button is pressed
  window.addEventListener('beforeinstallprompt', (e) => {
    e.preventDefault();
    offer = e;
    install.hidden = false;
  });
  install.addEventListener('click', async () => {
    if (!offer) return;
    const shown = offer;
    offer = null;
    install.hidden = true;
    try {
      await shown.prompt();
    } catch (e) {
      console.log('The install prompt cannot be shown: ' + (e && e.message ? e.message : e));
    }
  });
  window.addEventListener('appinstalled', () => {
    offer = null;
    install.hidden = true;
    note.textContent = 'VORNAX is installed: it starts from the device\'s apps, also offline.';
  });

  if (!('serviceWorker' in navigator)) {
    note.textContent = 'This browser cannot keep the page for offline use: it needs the network to start.';
    return;
  }
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('vornax_sw.js', { updateViaCache: 'none' }).catch((e) => {
      note.textContent = 'The page cannot be kept for offline use here: it needs the network to start.';
      console.log('The page cannot be kept for offline use: ' + (e && e.message ? e.message : e));
    });
    navigator.serviceWorker.ready.then(() => {
      note.textContent = 'Works offline: this browser keeps a copy of the page, so it starts without a network ' +
        'from now on (files stay in the browser\'s storage).';
      note.classList.add('ready');
    });
  });
})();
