// Keeps the page, its manifest, its icons and the class lists beside it for use without the server. Each
// page has a worker of its own (its scope is the page's address), and its caches are named after that
// address: two pages in a folder, or copies in two folders, never touch each other's. The page's cache is
// named after its version too (scripts/web writes it), so a new page installs beside the old and replaces
// it once ready; the lists' is not, so they outlive an update.
var version = '@VERSION@';
var search = new URL(self.location.href).searchParams;
// The page that registered the worker names itself (a folder may hold it under another name), and the
// lists it reads beside itself.
var page = search.has('page') ? search.get('page') : 'ostrevane.html';
var lists = search.getAll('list');
var folder = new URL('./', self.location.href);
var kept = [page, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
var prefix = 'ostrevane ' + new URL(page, folder).href + ' ';
var pageCache = prefix + version;
var listCache = prefix + 'lists';
// Marks a list answered from the cache because the server could not be reached.
var keptHeader = 'X-Ostrevane-Kept';

function address(name) {
    return new URL(name, folder).href;
}

// Past the browser's HTTP cache: a server's Last-Modified without Cache-Control lets it answer with the
// old page, which would then be kept under the new version's name.
function fresh(name) {
    return new Request(address(name), { cache: 'reload' });
}

// A list as the server has it now, kept for the next time it cannot be reached; one it no longer has is
// forgotten.
function fetchList(name) {
    return fetch(fresh(name)).then(function (response) {
        return caches.open(listCache).then(function (cache) {
            return response.ok ? cache.put(address(name), response.clone()) : cache.delete(address(name));
        }).then(function () {
            return response;
        });
    });
}

self.addEventListener('install', function (event) {
    event.waitUntil(caches.open(pageCache).then(function (cache) {
        return cache.addAll(kept.map(fresh));
    }).then(function () {
        // A list missing or unreachable now does not stop the page being kept.
        return Promise.all(lists.map(function (name) {
            return fetchList(name).catch(function () {});
        }));
    }).then(function () {
        return self.skipWaiting();
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.indexOf(prefix) === 0 && name !== pageCache && name !== listCache;
        }).map(function (name) {
            return caches.delete(name);
        }));
    }).then(function () {
        return self.clients.claim();
    }));
});

function fromList(name) {
    return fetchList(name).catch(function () {
        return caches.open(listCache).then(function (cache) {
            return cache.match(address(name));
        }).then(function (hit) {
            if (!hit) {
                return Response.error();
            }
            var headers = new Headers(hit.headers);
            headers.set(keptHeader, '1');
            return new Response(hit.body, { status: hit.status, statusText: hit.statusText, headers: headers });
        });
    });
}

// The page and what it needs come from the cache; a list from the server while it answers, else from the
// cache; the rest goes to the network.
self.addEventListener('fetch', function (event) {
    if (event.request.method !== 'GET') {
        return;
    }
    var url = new URL(event.request.url);
    if (url.origin !== folder.origin || url.pathname.indexOf(folder.pathname) !== 0) {
        return;
    }
    var name = decodeURIComponent(url.pathname.slice(folder.pathname.length));
    if (lists.indexOf(name) >= 0) {
        event.respondWith(fromList(name));
        return;
    }
    if (kept.indexOf(name) < 0) {
        return;
    }
    event.respondWith(caches.open(pageCache).then(function (cache) {
        return cache.match(address(name)).then(function (hit) {
            return hit || fetch(event.request);
        });
    }));
});
