// The page's glue: builds the controls the C++ host describes, forwards their events to it, and calls the
// Web APIs it asks for. Every decision is the host's or the window logic's.
// Runs before the runtime's script, which takes up what is set on Module here.
var Module = typeof Module !== 'undefined' ? Module : {};
var ostrevanePage = (function () {
    // The browser's voices: many load only after the page opens, and are told of by voiceschanged.
    var voices = [];
    function hasSpeech() {
        return typeof speechSynthesis === 'object' && speechSynthesis !== null
            && typeof SpeechSynthesisUtterance === 'function';
    }
    function takeVoices() {
        voices = hasSpeech() ? Array.prototype.slice.call(speechSynthesis.getVoices() || []) : [];
    }
    takeVoices();
    if (hasSpeech() && typeof speechSynthesis.addEventListener === 'function') {
        speechSynthesis.addEventListener('voiceschanged', takeVoices);
    }
    var controls = {};
    // Each field's number for the module, as the layout gives it.
    var fieldIndex = {};
    var layout = null;
    var client = null;
    var menu = null;
    var audio = null;
    var wakeTimer = null;
    var wakeFrame = 0;
    var worker = null;
    var wakeLock = null;
    var canvas = null;
    // One formatter of each kind, made once: making one costs far more than formatting with it, and the
    // clock line's choice formats two dozen dates at the start.
    var formats = {};
    var installOffered = false;
    // The runtime is up: before it, the window drawn from the layout in the page takes no input.
    var running = false;
    // One remembered list for each page address: a server may hold one page for each class.
    var storageKey = 'ostrevane.classList:' + location.pathname;
    var tonesSounding = 0;

    // What the program remembers, apart for each place the page is opened from.
    function storeKey(name) {
        return 'ostrevane:' + location.pathname + ':' + name;
    }
    // The small window: a Picture-in-Picture window where the browser has one, and what it shows.
    var small = null;
    var smallTexts = {};
    // The time's colour and its words for screen readers, kept for a window still opening.
    var smallColour = null;
    // The progress ring as the host last set it: shown, its CSS background, its place in each window.
    var ring = null;
    // The browser's screens (its ScreenDetails) once the page may see them; the browser's answer to
    // whether it may ('granted', 'prompt', 'denied'), where it has them at all.
    var screenDetails = null;
    var screenLeave = null;
    // Asked once a visit at most: a teacher who closed the browser's question is not asked at every menu.
    var screensAsked = false;
    // The screen chosen for the page, which full screen fills, while it is there.
    var chosenScreen = null;
    // While a menu entry's click is being answered: a screen chosen there is filled at once. Screens
    // learned or changed later move nothing onto the screen, however recent the teacher's last click.
    var answeringMenu = false;

    function text(value, call) {
        if (value === null || value === undefined) {
            return call(0);
        }
        var size = lengthBytesUTF8(value) + 1;
        var pointer = _malloc(size);
        stringToUTF8(value, pointer, size);
        try {
            return call(pointer);
        } finally {
            _free(pointer);
        }
    }

    // Hands a list's bytes (the start of a file of size bytes) to the host; where there is no memory for
    // them, the list is handed over as one that cannot be read, which the logic says in its box.
    function putFile(name, bytes, size, besidePage) {
        var pointer = _malloc(bytes.length || 1);
        text(name, function (namePointer) {
            if (!pointer) {
                _ostrevane_put_unreadable(namePointer, size);
                return;
            }
            HEAPU8.set(bytes, pointer);
            _ostrevane_put_file(namePointer, pointer, bytes.length, size, besidePage);
        });
        _free(pointer);
    }

    function toBase64(bytes) {
        var binary = '';
        for (var i = 0; i < bytes.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(binary);
    }

    function fromBase64(encoded) {
        var binary = atob(encoded);
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i) {
            bytes[i] = binary.charCodeAt(i);
        }
        return bytes;
    }

    // Reads no further than the host's limit, which is past the largest list: a huge file is refused by
    // its size, never held.
    function readFile(file, then) {
        file.slice(0, _ostrevane_list_read_limit()).arrayBuffer().then(function (buffer) {
            putFile(file.name, new Uint8Array(buffer), file.size, false);
            text(file.name, then);
        }, function () {
            text(file.name, function (namePointer) {
                _ostrevane_put_unreadable(namePointer, file.size);
            });
            text(file.name, then);
        });
    }

    // Of what was dropped, the list the host picks: files, folders (told apart by their entries) and
    // links or text, in the order they came.
    function droppedList(transfer) {
        var files = [];
        var kinds = [];
        var items = transfer.items || [];
        for (var i = 0; i < items.length; ++i) {
            var file = items[i].kind === 'file' ? items[i].getAsFile() : null;
            var entry = file && items[i].webkitGetAsEntry ? items[i].webkitGetAsEntry() : null;
            files.push(file);
            kinds.push(!file ? 2 : entry && entry.isDirectory ? 1 : 0);
        }
        if (!items.length) {
            for (var j = 0; j < transfer.files.length; ++j) {
                files.push(transfer.files[j]);
                kinds.push(0);
            }
        }
        if (!kinds.length) {
            return null;
        }
        var pointer = _malloc(kinds.length * 4);
        if (!pointer) {
            return null;
        }
        HEAP32.set(kinds, pointer >> 2);
        var index = _ostrevane_list_among_dropped(pointer, kinds.length);
        _free(pointer);
        return index >= 0 ? files[index] : null;
    }

    // The browser's own date or time format, as toLocaleDateString and toLocaleTimeString give it.
    function format(kind, latin, fields) {
        var key = kind + (latin ? ' latn' : '');
        if (!formats[key]) {
            if (latin) {
                fields.numberingSystem = 'latn';
            }
            formats[key] = new Intl.DateTimeFormat(undefined, fields);
        }
        return formats[key];
    }

    // The box a text's ink fills in a font: a bold whose ink reaches no further than the regular's is no bold
    // at all. Measured, not drawn: reading pixels back made the first frame wait.
    function inkBox(font, sample) {
        canvas = canvas || document.createElement('canvas').getContext('2d');
        canvas.font = font;
        var box = canvas.measureText(sample);
        return box.actualBoundingBoxLeft + box.actualBoundingBoxRight + box.actualBoundingBoxAscent
            + box.actualBoundingBoxDescent;
    }

    // A face with no bold of its own, of medium weight, the browser shows bold as regular: such text is
    // drawn bold as the desktop draws it, a second time a little to the right.
    // Each face is tried once, with digits and Chinese both, whatever controls share it.
    function withoutBold(font) {
        return inkBox('bold 40px ' + font, '2026幸运') < inkBox('40px ' + font, '2026幸运') + 0.5;
    }

    // Which faces this browser shows bold as regular, as it last found: trying the faces costs the first
    // frame a tenth of a second, so a page opened again takes what was found and tries them later.
    var withoutBoldKey = 'ostrevane:facesWithoutBold';
    var facesTriedLater = null;
    // The file field whose chooser is open.
    var choosing = null;
    // The names dialog whose 复制 was pressed last: where the clipboard's refusal is said.
    var copyingFrom = null;
    function keptWithoutBold(fonts) {
        try {
            var kept = JSON.parse(localStorage.getItem(withoutBoldKey) || 'null');
            if (kept && typeof kept === 'object' && fonts.every(function (font) {
                return typeof kept[font] === 'boolean';
            })) {
                return kept;
            }
        } catch (error) {
            // A damaged entry is tried again.
        }
        return null;
    }
    function keepWithoutBold(found) {
        try {
            localStorage.setItem(withoutBoldKey, JSON.stringify(found));
        } catch (error) {
            // Not kept: the next page tries the faces before its first frame again.
        }
    }

    // What waits for the window's first frame and must be done before the runtime starts.
    var afterFirstFrame = [];

    function emboldenWhereMissing() {
        // Faces of bold text the first frame shows are tried before it; a face only of text still empty
        // then (the clock line, until the runtime writes it) is tried after it.
        var fonts = [];
        var shownFirst = [];
        layout.controls.forEach(function (entry) {
            if (entry.bold && fonts.indexOf(entry.font) < 0) {
                fonts.push(entry.font);
            }
            if (entry.bold && entry.text && shownFirst.indexOf(entry.font) < 0) {
                shownFirst.push(entry.font);
            }
        });
        var embolden = function (found) {
            layout.controls.forEach(function (entry) {
                if (entry.bold && entry.font in found) {
                    controls[entry.name].classList.toggle('embolden', found[entry.font]);
                }
            });
        };
        var tryFaces = function (which) {
            var found = {};
            which.forEach(function (font) {
                found[font] = withoutBold(font);
            });
            return found;
        };
        var kept = keptWithoutBold(fonts);
        if (!kept) {
            var found = tryFaces(shownFirst);
            embolden(found);
            afterFirstFrame.push(function () {
                var rest = tryFaces(fonts.filter(function (font) {
                    return !(font in found);
                }));
                embolden(rest);
                keepWithoutBold(Object.assign(found, rest));
            });
            return;
        }
        embolden(kept);
        // Tried again once the window takes input, so that neither its first frame nor the runtime's start
        // waits for it: the browser or its fonts may have changed since.
        facesTriedLater = function () {
            var now = tryFaces(fonts);
            if (fonts.some(function (font) { return now[font] !== kept[font]; })) {
                embolden(now);
                keepWithoutBold(now);
            }
        };
    }

    function reportFullScreen() {
        // The window stays full screen under a names dialog filling the screen over it.
        _ostrevane_full_screen_changed(client.matches(':fullscreen'), client.clientWidth, client.clientHeight);
        placeToday();
        keepTodayInSight();
    }

    // The dialogs of today's class are not modal: the window goes on beside them. One outside the element
    // filling the screen is not seen, so they go into the window while it fills the screen, and back.
    function todayParent() {
        return document.fullscreenElement === client ? client : document.body;
    }
    // Below the window, so that its buttons stay in reach, where the page leaves them room enough there;
    // else over it.
    function placeToday() {
        var top = 16;
        if (!document.fullscreenElement) {
            var below = Math.ceil(document.getElementById('frame').getBoundingClientRect().bottom) + 12;
            top = below + 320 <= window.innerHeight - 16 ? below : 16;
        }
        document.body.style.setProperty('--today-top', top + 'px');
    }
    function keepTodayInSight() {
        var parent = todayParent();
        ['away', 'results', 'groups'].forEach(function (id) {
            var dialog = document.getElementById(id);
            // A dialog filling the screen itself stays where it is: moving it would end its full screen.
            if (dialog && dialog.parentNode !== parent && !dialog.contains(document.fullscreenElement)) {
                var focused = dialog.contains(document.activeElement) ? document.activeElement : null;
                parent.append(dialog);
                if (focused) {
                    focused.focus({ preventScroll: true });
                }
            }
        });
    }

    // The window's keys (F11, Esc, +, the arrows) are not taken from a dialog of today's class: what is
    // typed there is the dialog's own.
    function todayDialog(id, then) {
        var dialog = document.createElement('dialog');
        dialog.id = id;
        dialog.setAttribute('aria-labelledby', id + 'Title');
        dialog.addEventListener('keydown', function (event) {
            event.stopPropagation();
            then(event);
        });
        return dialog;
    }

    function todayButton(parent, label, action) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.addEventListener('click', action);
        parent.append(button);
        return button;
    }

    // The largest names that fit the dialog's grid (FitNamesGrid), measured in the grid's font; the
    // widest line is measured once for each view.
    function fitNames(dialog) {
        var view = dialog.ostrevaneView;
        var grid = dialog.querySelector('.grid');
        if (!view || !grid.clientWidth) {
            return;
        }
        if (view.widest === undefined) {
            canvas = canvas || document.createElement('canvas').getContext('2d');
            var font = view.measure + 'px ' + getComputedStyle(grid).fontFamily;
            if (canvas.font !== font) {
                canvas.font = font;
            }
            view.lines = 0;
            view.widest = 0;
            view.cells.forEach(function (cell) {
                view.lines = Math.max(view.lines, cell.length);
                cell.forEach(function (line) {
                    view.widest = Math.max(view.widest, Math.ceil(canvas.measureText(line).width));
                });
            });
        }
        var fitted = _malloc(8);
        if (!fitted) {
            return;
        }
        // A pixel to spare each way: the browser rounds the lines' widths its own way.
        _ostrevane_fit_names(view.cells.length, view.lines, view.widest, grid.clientWidth - 2, grid.clientHeight - 2,
            fitted);
        var columns = HEAP32[fitted >> 2];
        var pixels = HEAP32[(fitted >> 2) + 1];
        _free(fitted);
        grid.style.gridTemplateColumns = 'repeat(' + columns + ', max-content)';
        grid.style.fontSize = pixels + 'px';
    }

    function buildNames(view, id) {
        var dialog = todayDialog(id, function (event) {
            // F11 fills the screen with the names and back, as in the window; the browser's Esc leaves. A
            // dialog itself may not fill the screen: all it shows is in one sheet, which does.
            if (event.key === 'F11') {
                event.preventDefault();
                var sheet = dialog.querySelector('.sheet');
                if (document.fullscreenElement === sheet) {
                    document.exitFullscreen().catch(function () {});
                } else {
                    sheet.requestFullscreen().catch(function (error) {
                        console.warn(error);
                    });
                }
            }
        });
        dialog.className = 'names';
        dialog.innerHTML = '<div class="sheet"><h2></h2><p class="summary"></p><div class="grid" role="list"></div>'
            + '<p class="status" role="status"></p><div class="answers"></div></div>';
        dialog.querySelector('h2').id = id + 'Title';
        dialog.querySelector('.grid').setAttribute('aria-labelledby', id + 'Title');
        if (view.choice) {
            var choice = document.createElement('div');
            choice.className = 'choice';
            choice.innerHTML = '<label><input type="radio" value="size"><span></span></label>'
                + '<label><input type="radio" value="count"><span></span></label>'
                + '<input type="number" min="1" step="1">';
            choice.querySelectorAll('input[type=radio]').forEach(function (radio) {
                radio.name = id + 'By';
            });
            choice.addEventListener('change', function () {
                var number = choice.querySelector('input[type=number]');
                var value = Math.round(Number(number.value));
                value = isFinite(value) ? Math.min(Math.max(value, 1), Number(number.max) || 1) : 1;
                _ostrevane_group_choice(choice.querySelector('input[value=size]').checked, value);
            });
            dialog.querySelector('.sheet').insertBefore(choice, dialog.querySelector('.grid'));
        }
        var answers = dialog.querySelector('.answers');
        var asked = function (action) {
            return function () {
                dialog.querySelector('.status').textContent = '';
                copyingFrom = dialog;
                _ostrevane_names_asked(view.window, action);
            };
        };
        todayButton(answers, view.buttons.copy, asked(view.actions.copy));
        todayButton(answers, view.buttons.export, asked(view.actions.export));
        if (view.groups) {
            todayButton(answers, view.buttons.regroup, asked(view.actions.regroup));
        }
        todayButton(answers, view.buttons.close, function () {
            dialog.close();
        });
        var resized = new ResizeObserver(function () {
            fitNames(dialog);
        });
        resized.observe(dialog.querySelector('.grid'));
        dialog.addEventListener('close', function () {
            resized.disconnect();
            if (dialog.contains(document.fullscreenElement)) {
                document.exitFullscreen().catch(function () {});
            }
            dialog.remove();
            if (copyingFrom === dialog) {
                copyingFrom = null;
            }
            _ostrevane_names_closed(view.window);
        });
        return dialog;
    }

    // The screens changed, or the page has just learned them: a chosen screen unplugged is forgotten, and
    // an open menu is built again to show them.
    function screensChanged() {
        if (chosenScreen && (!screenDetails || screenDetails.screens.indexOf(chosenScreen) < 0)) {
            chosenScreen = null;
        }
        _ostrevane_screens_changed();
        if (menu) {
            openMenu(parseFloat(menu.style.left), parseFloat(menu.style.top));
        }
    }

    function learnScreens() {
        screensAsked = true;
        window.getScreenDetails().then(function (details) {
            if (screenDetails !== details) {
                screenDetails = details;
                details.addEventListener('screenschange', screensChanged);
            }
            screensChanged();
        }, function (error) {
            console.warn(error);
        });
    }

    // The screens are learned at the start only where the browser was told before that the page may see
    // them: asking would put the browser's question before the teacher out of the blue. Leave given or
    // taken back later (in the browser's settings) is followed.
    function watchScreens() {
        if (typeof window.getScreenDetails !== 'function' || !navigator.permissions) {
            return;
        }
        navigator.permissions.query({ name: 'window-management' }).then(function (status) {
            var follow = function () {
                screenLeave = status.state;
                if (screenLeave === 'granted') {
                    learnScreens();
                } else if (screenDetails) {
                    screenDetails.removeEventListener('screenschange', screensChanged);
                    screenDetails = null;
                    screensChanged();
                }
            };
            status.addEventListener('change', follow);
            follow();
        }, function (error) {
            console.warn(error);
        });
    }

    function hideMenu() {
        if (menu) {
            menu.remove();
            menu = null;
        }
    }

    // The window's menu as the logic has it now, each item's kind by its name.
    function menuItems(parent, items) {
        items.forEach(function (entry) {
            if (entry.kind === 'separator') {
                var line = document.createElement('hr');
                line.setAttribute('role', 'separator');
                parent.append(line);
                return;
            }
            var item = document.createElement('button');
            item.disabled = !entry.enabled;
            item.innerHTML = '<span></span><kbd></kbd>';
            item.firstChild.textContent = entry.text;
            item.lastChild.textContent = entry.key;
            parent.append(item);
            if (entry.kind === 'submenu') {
                var group = document.createElement('div');
                group.setAttribute('role', 'menu');
                group.setAttribute('aria-label', entry.text);
                group.className = 'submenu';
                group.hidden = true;
                item.setAttribute('role', 'menuitem');
                item.setAttribute('aria-haspopup', 'menu');
                item.setAttribute('aria-expanded', 'false');
                item.addEventListener('click', function () {
                    group.hidden = !group.hidden;
                    item.setAttribute('aria-expanded', String(!group.hidden));
                });
                menuItems(group, entry.items);
                parent.append(group);
                return;
            }
            item.setAttribute('role', entry.kind === 'toggle' ? 'menuitemcheckbox'
                : entry.kind === 'option' ? 'menuitemradio' : 'menuitem');
            if (entry.kind !== 'action') {
                item.setAttribute('aria-checked', String(entry.checked));
            }
            item.addEventListener('click', function () {
                hideMenu();
                answeringMenu = true;
                try {
                    _ostrevane_menu_chosen(entry.command, entry.value);
                } finally {
                    answeringMenu = false;
                }
            });
        });
    }

    function openMenu(x, y) {
        hideMenu();
        // The teacher opens the menu on a desktop of several screens: the moment to ask the browser for
        // them, so that 全屏显示 can offer each. The menu shows them once the browser answers.
        if (screenLeave === 'prompt' && !screensAsked && !screenDetails && window.screen.isExtended) {
            learnScreens();
        }
        menu = document.createElement('div');
        menu.setAttribute('role', 'menu');
        menu.id = 'windowMenu';
        menu.style.left = x + 'px';
        menu.style.top = y + 'px';
        menuItems(menu, JSON.parse(UTF8ToString(_ostrevane_menu())));
        menu.addEventListener('keydown', function (event) {
            // Up and Down move between the items, Esc closes the menu, as in a desktop menu.
            var items = Array.prototype.filter.call(menu.querySelectorAll('button'), function (item) {
                return item.offsetParent !== null && !item.disabled;
            });
            var at = items.indexOf(document.activeElement);
            if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                event.preventDefault();
                event.stopPropagation();
                var step = event.key === 'ArrowDown' ? 1 : items.length - 1;
                items[(at + step) % items.length].focus();
            } else if (event.key === 'Escape') {
                event.preventDefault();
                event.stopPropagation();
                hideMenu();
            }
        });
        (document.fullscreenElement || document.body).append(menu);
        var first = menu.querySelector('button:not([disabled])');
        if (first) {
            first.focus();
        }
    }

    // A page may only start sound after a click or a key: the context is made in the one that starts a
    // countdown, and suspended at once, so that the alarm finds it made; a running one renders silence all
    // lesson long. Not at every click: making it wakes the browser's audio service, a quarter of a second
    // of work that a page only drawing names never needs.
    function prepareAudio() {
        if (!audio && window.AudioContext) {
            audio = new AudioContext();
            audio.suspend();
        }
    }

    // A sound source on a running context, which is suspended again once the last sound ends: an idle
    // context keeps the browser's audio service rendering silence for the whole lesson.
    function startSound(make) {
        prepareAudio();
        if (!audio) {
            return null;
        }
        audio.resume();
        var source = make ? make() : audio.createOscillator();
        ++tonesSounding;
        source.onended = function () {
            source.disconnect();
            if (--tonesSounding === 0) {
                audio.suspend();
            }
        };
        return source;
    }

    function listen() {
        window.addEventListener('pointerdown', function (event) {
            if (menu && !menu.contains(event.target)) {
                hideMenu();
            }
        }, true);
        document.addEventListener('keydown', function (event) {
            // The menu closes on Esc wherever the focus has gone meanwhile, as a desktop menu does.
            if (menu && event.key === 'Escape') {
                event.preventDefault();
                hideMenu();
                return;
            }
            var field = event.target && fieldIndex[event.target.id];
            var used = text(event.key, function (key) {
                return _ostrevane_key(key, field === undefined ? -1 : field, event.shiftKey, event.ctrlKey, event.altKey,
                    event.metaKey);
            });
            if (used) {
                event.preventDefault();
            }
        });
        client.addEventListener('dblclick', function (event) {
            if (event.target === client) {
                _ostrevane_background_double_clicked();
            }
        });
        client.addEventListener('contextmenu', function (event) {
            // On the background, or from the keyboard (the menu key, Shift+F10) anywhere but in a field,
            // which keeps its own menu for cutting and pasting.
            var onField = fieldIndex[event.target.id] !== undefined;
            if (event.target === client || (!onField && client.contains(event.target))) {
                event.preventDefault();
                var x = event.clientX, y = event.clientY;
                if (event.target !== client && x === 0 && y === 0) {
                    var rect = event.target.getBoundingClientRect();
                    x = rect.left + rect.width / 2;
                    y = rect.top + rect.height / 2;
                }
                openMenu(x, y);
            }
        });
        watchScreens();
        document.addEventListener('fullscreenchange', reportFullScreen);
        window.addEventListener('resize', reportFullScreen);
        document.addEventListener('visibilitychange', function () {
            _ostrevane_visibility_changed(document.hidden);
        });
        window.addEventListener('pagehide', function () {
            _ostrevane_closing();
        });
        window.addEventListener('dragover', function (event) {
            if (event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0) {
                event.preventDefault();
            }
        }, true);
        window.addEventListener('drop', function (event) {
            var file = event.dataTransfer && droppedList(event.dataTransfer);
            if (file) {
                event.preventDefault();
                readFile(file, _ostrevane_list_dropped);
            }
        }, true);
    }

    function create(entry) {
        var tag = { label: 'div', field: 'input', button: 'button' }[entry.kind];
        var element = document.createElement(tag);
        element.id = entry.name;
        element.className = entry.kind;
        element.style.fontFamily = entry.font;
        element.style.fontWeight = entry.bold ? 'bold' : 'normal';
        // The time and the rolling names change far too often to be read out as they change: what screen
        // readers hear comes through the two regions of the page alone.
        if (entry.kind !== 'button') {
            element.setAttribute('aria-live', 'off');
        }
        if (entry.kind === 'field') {
            fieldIndex[entry.name] = entry.index;
            element.type = 'text';
            element.value = entry.text;
            element.setAttribute('aria-label', entry.accessibleName);
            element.addEventListener('blur', function () {
                if (running) {
                    _ostrevane_field_left(entry.index);
                }
            });
            element.addEventListener('wheel', function (event) {
                event.preventDefault();
                if (running) {
                    _ostrevane_wheel(entry.index, event.deltaY, event.deltaMode);
                }
            }, { passive: false });
        } else {
            element.textContent = entry.text;
        }
        if (entry.kind === 'button') {
            element.type = 'button';
            element.addEventListener('click', function () {
                if (running) {
                    _ostrevane_clicked(entry.index);
                }
            });
        }
        if (entry.colour) {
            element.style.color = entry.colour;
            element.style.backgroundColor = entry.background;
        }
        if (entry.framed) {
            element.classList.add('framed');
        }
        if (entry.centred) {
            element.classList.add('centred');
        }
        if (entry.tabIndex >= 0) {
            element.tabIndex = entry.tabIndex;
        }
        controls[entry.name] = element;
        client.append(element);
    }

    // The lists beside the page, asked for as soon as the logic names them, while the window is built.
    // The page's worker marks a list it kept from before because the server could not be reached.
    var besidePage = {};
    function fetchBesidePage(name) {
        if (!besidePage[name]) {
            besidePage[name] = fetch(new URL(name, location.href)).then(function (response) {
                if (!response.ok) {
                    return null;
                }
                return response.arrayBuffer().then(function (buffer) {
                    return { buffer: buffer, kept: response.headers.has('X-Ostrevane-Kept') };
                });
            }).catch(function () {
                return null;
            });
        }
        return besidePage[name];
    }

    // Served, the page can be installed and opens offline; from a disk there is nothing to install.
    function offerInstalling() {
        if (location.protocol !== 'http:' && location.protocol !== 'https:') {
            return;
        }
        var link = document.createElement('link');
        link.rel = 'manifest';
        link.href = 'manifest.webmanifest';
        document.head.append(link);
        if (navigator.serviceWorker) {
            // A worker for this page alone, its scope the page's own address: another page in the folder
            // registers its own. It is told the page's name and the lists read beside it, to keep them.
            var page = location.pathname.replace(/^.*\//, '');
            var script = 'sw.js?page=' + encodeURIComponent(page) + layout.classLists.map(function (name) {
                return '&list=' + encodeURIComponent(name);
            }).join('');
            navigator.serviceWorker.register(script, { scope: location.pathname }).catch(function (error) {
                console.warn(error);
            });
        }
    }

    Module.postRun = (Module.postRun || []).concat(function () {
        // A list this browser remembers comes first; else the lists beside the page, where it is served.
        var folder = location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
        var version = document.querySelector('meta[name="ostrevane-version"]');
        var start = function (list, keptLists) {
            text(folder, function (pageFolder) {
                text(version ? version.content : null, function (pageVersion) {
                    _ostrevane_start(list, pageFolder, pageVersion, keptLists);
                });
            });
        };
        var remembered = null;
        try {
            var stored = JSON.parse(localStorage.getItem(storageKey) || 'null');
            if (stored && typeof stored.name === 'string' && stored.name && typeof stored.bytes === 'string') {
                remembered = { name: stored.name, bytes: fromBase64(stored.bytes) };
            }
        } catch (error) {
            // A damaged entry is forgotten: the page opens as if nothing were remembered.
            remembered = null;
        }
        if (remembered) {
            putFile(remembered.name, remembered.bytes, remembered.bytes.length, false);
            text(remembered.name, function (list) {
                start(list, false);
            });
            return;
        }
        var keptLists = false;
        Promise.all(layout.classLists.map(function (name) {
            return fetchBesidePage(name).then(function (fetched) {
                if (fetched) {
                    putFile(name, new Uint8Array(fetched.buffer), fetched.buffer.byteLength, true);
                    keptLists = keptLists || fetched.kept;
                }
            });
        })).then(function () {
            start(0, keptLists);
        });
    });

    function paintSmallColour() {
        var time = smallColour && small && small.document && small.document.getElementById(smallColour.name);
        if (!time) {
            return;
        }
        time.style.color = smallColour.colour;
        if (smallColour.description) {
            time.setAttribute('aria-description', smallColour.description);
        } else {
            time.removeAttribute('aria-description');
        }
    }

    // The ring's disc in a document, made the first time it shows; it is only a picture of the digits.
    function paintRing(doc, parent, rect) {
        var disc = doc.getElementById('progressRing');
        if (!disc) {
            if (!ring.shown) {
                return;
            }
            disc = doc.createElement('div');
            disc.id = 'progressRing';
            disc.setAttribute('aria-hidden', 'true');
            disc.style.cssText = 'position:absolute;box-sizing:border-box;border-radius:50%;pointer-events:none;'
                + 'border:solid ' + layout.ringEdge + ';';
            parent.append(disc);
        }
        disc.style.display = ring.shown ? 'block' : 'none';
        disc.style.left = rect[0] + 'px';
        disc.style.top = rect[1] + 'px';
        disc.style.width = rect[2] + 'px';
        disc.style.height = rect[3] + 'px';
        disc.style.borderWidth = Math.max(1, Math.round(rect[2] / 40)) + 'px';
        disc.style.background = ring.background;
    }

    function paintSmallRing() {
        if (ring && small && small.document) {
            paintRing(small.document, small.document.body, ring.rects.slice(4));
        }
    }

    function buildSmall(pip, layout) {
        var doc = pip.document;
        doc.title = layout.title;
        doc.body.style.cssText = 'margin:0;position:relative;overflow:hidden;background:#f0f0f0;';
        layout.controls.forEach(function (entry, index) {
            var element = doc.createElement(entry.kind === 'button' ? 'button' : 'div');
            element.id = entry.name;
            element.style.cssText = 'position:absolute;box-sizing:border-box;margin:0;display:flex;'
                + 'align-items:center;justify-content:center;white-space:pre;overflow:hidden;padding:0;';
            element.style.left = entry.rect[0] + 'px';
            element.style.top = entry.rect[1] + 'px';
            element.style.width = entry.rect[2] + 'px';
            element.style.height = entry.rect[3] + 'px';
            element.style.font = entry.font;
            if (entry.colour) {
                element.style.color = entry.colour;
                element.style.backgroundColor = entry.background;
            }
            element.textContent = smallTexts[entry.name] ? smallTexts[entry.name].text : entry.text;
            if (smallTexts[entry.name]) {
                element.style.fontSize = smallTexts[entry.name].pixels + 'px';
            }
            if (entry.kind === 'button') {
                element.type = 'button';
                element.addEventListener('click', function () {
                    _ostrevane_small_clicked(entry.index);
                });
            }
            doc.body.append(element);
        });
        paintSmallColour();
        paintSmallRing();
        pip.addEventListener('pagehide', function () {
            if (small === pip) {
                small = null;
                _ostrevane_small_closed();
            }
        });
    }

    return {
        canShowSmall: function () {
            return 'documentPictureInPicture' in window;
        },
        showSmall: function (on, json) {
            if (!on) {
                var open = small;
                small = null;
                if (open && open.close) {
                    open.close();
                }
                return;
            }
            var layout = JSON.parse(json);
            small = 'opening';
            window.documentPictureInPicture.requestWindow({ width: layout.width, height: layout.height })
                .then(function (pip) {
                    if (small !== 'opening') {
                        pip.close();
                        return;
                    }
                    small = pip;
                    buildSmall(pip, layout);
                }, function (error) {
                    // Refused (no click to open it from): the full window stays.
                    console.warn(error);
                    small = null;
                    _ostrevane_small_closed();
                });
        },
        setSmallCaption: function (name, value, pixels) {
            smallTexts[name] = { text: value, pixels: pixels };
            var element = small && small.document && small.document.getElementById(name);
            if (element) {
                element.textContent = value;
                element.style.fontSize = pixels + 'px';
            }
        },
        setSmallColour: function (name, colour, description) {
            smallColour = { name: name, colour: colour, description: description };
            paintSmallColour();
        },
        setRing: function (shown, background, rects) {
            ring = { shown: shown, background: background, rects: rects };
            paintRing(document, client, rects.slice(0, 4));
            paintSmallRing();
        },
        // What the first frame left to do; the runtime starts after it.
        firstFrameOut: function () {
            afterFirstFrame.splice(0).forEach(function (task) {
                task();
            });
        },
        // Drawn first from the layout the build wrote into the page, before the WebAssembly has started;
        // the host asks again once it runs, and from then on the window takes input.
        build: function (json, fromRuntime) {
            if (!layout) {
                layout = JSON.parse(json);
                // Asked for after the first frame, still before the runtime starts: the requests cost the
                // first frame more than the runtime waits for their answers.
                afterFirstFrame.push(function () {
                    layout.classLists.forEach(fetchBesidePage);
                });
                document.title = layout.caption;
                document.getElementById('caption').textContent = layout.caption;
                client = document.getElementById('window');
                client.style.width = layout.width + 'px';
                client.style.height = layout.height + 'px';
                layout.controls.forEach(create);
                ostrevanePage.place(layout.places);
                // Bold from the first frame: the digits never show regular first.
                emboldenWhereMissing();
                document.body.classList.add('built');
                if (fromRuntime) {
                    ostrevanePage.firstFrameOut();
                }
            }
            if (fromRuntime && !running) {
                running = true;
                listen();
            }
        },
        place: function (places) {
            places.forEach(function (place) {
                var style = controls[place[0]].style;
                style.left = place[1] + 'px';
                style.top = place[2] + 'px';
                style.width = place[3] + 'px';
                style.height = place[4] + 'px';
                style.fontSize = place[5] + 'px';
            });
        },
        returnText: function (value) {
            var size = lengthBytesUTF8(value) + 1;
            var pointer = _malloc(size);
            stringToUTF8(value, pointer, size);
            return pointer;
        },
        fieldText: function (name) {
            return controls[name].value;
        },
        setFieldText: function (name, value) {
            controls[name].value = value;
        },
        setFieldLocked: function (name, locked) {
            controls[name].readOnly = locked;
        },
        // Only what changed is written: a write the same as before may still cost the browser a new style.
        setCaption: function (name, value, pixels, whole) {
            var element = controls[name];
            if (element.textContent !== value) {
                element.textContent = value;
            }
            if (element.style.fontSize !== pixels + 'px') {
                element.style.fontSize = pixels + 'px';
            }
            if (whole === null) {
                if (element.hasAttribute('aria-label')) {
                    element.removeAttribute('aria-label');
                }
            } else if (element.getAttribute('aria-label') !== whole) {
                element.setAttribute('aria-label', whole);
            }
        },
        measureText: function (font, value) {
            canvas = canvas || document.createElement('canvas').getContext('2d');
            // Setting a font parses it again, even the same one.
            if (canvas.font !== font) {
                canvas.font = font;
            }
            return Math.ceil(canvas.measureText(value).width);
        },
        showWindow: function (focus) {
            if (!installOffered) {
                installOffered = true;
                requestAnimationFrame(function () {
                    setTimeout(offerInstalling);
                    if (facesTriedLater) {
                        setTimeout(facesTriedLater);
                    }
                });
            }
            document.body.classList.add('shown');
            // The window opens where the page starts: nothing to scroll to, so no layout is asked for here.
            controls[focus].focus({ preventScroll: true });
        },
        beep: function (frequency, seconds) {
            // The context runs only while a sound plays; the page has had its click long before the alarm.
            var tone = startSound();
            if (!tone) {
                return;
            }
            var volume = audio.createGain();
            tone.frequency.value = frequency;
            volume.gain.value = 0.2;
            tone.connect(volume).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + seconds);
        },
        // One of the program's own sounds, its samples made by the host.
        playSamples: function (samples, rate) {
            var source = startSound(function () {
                var buffer = audio.createBuffer(1, samples.length, rate);
                var channel = buffer.getChannelData(0);
                for (var i = 0; i < samples.length; ++i) {
                    channel[i] = samples[i] / 32768;
                }
                var made = audio.createBufferSource();
                made.buffer = buffer;
                return made;
            });
            if (!source) {
                return;
            }
            source.connect(audio.destination);
            source.start();
        },
        setFieldColour: function (colour, description) {
            ['h', 'm', 's'].forEach(function (name) {
                controls[name].style.color = colour;
                if (description) {
                    controls[name].setAttribute('aria-description', description);
                } else {
                    controls[name].removeAttribute('aria-description');
                }
            });
        },
        showMessage: function (message, title, value, answers, dismiss) {
            var dialog = document.createElement('dialog');
            dialog.className = 'message';
            dialog.setAttribute('aria-labelledby', 'title' + message);
            dialog.setAttribute('aria-describedby', 'text' + message);
            dialog.innerHTML = '<h2></h2><p></p><div class="answers"></div>';
            dialog.children[0].id = 'title' + message;
            dialog.children[0].textContent = title;
            dialog.children[1].id = 'text' + message;
            dialog.children[1].textContent = value;
            var closed = false;
            function close(answer) {
                if (closed) {
                    return;
                }
                closed = true;
                dialog.close();
                dialog.remove();
                if (answer !== null) {
                    _ostrevane_message_closed(message, answer);
                }
            }
            dialog.ostrevaneClose = close;
            dialog.dataset.message = message;
            answers.forEach(function (offered) {
                var button = document.createElement('button');
                button.type = 'button';
                button.textContent = offered[1];
                button.addEventListener('click', function () {
                    close(offered[0]);
                });
                dialog.children[2].append(button);
            });
            dialog.addEventListener('cancel', function (event) {
                event.preventDefault();
                close(dismiss);
            });
            (document.fullscreenElement || document.body).append(dialog);
            dialog.showModal();
            dialog.querySelector('button').focus();
        },
        closeMessage: function (message) {
            document.querySelectorAll('dialog.message').forEach(function (dialog) {
                if (Number(dialog.dataset.message) === message) {
                    dialog.ostrevaneClose(null);
                }
            });
        },
        notice: function (value) {
            var line = document.getElementById('notice');
            line.textContent = value;
            line.hidden = false;
        },
        chooseFile: function (title, accept) {
            var input = document.createElement('input');
            input.type = 'file';
            input.accept = accept;
            input.title = title;
            // Held until it answers: the browser's chooser does not keep a field in no page alive, and a
            // field collected while the chooser is open never hears what was chosen.
            choosing = input;
            input.addEventListener('change', function () {
                choosing = null;
                if (input.files[0]) {
                    readFile(input.files[0], _ostrevane_list_chosen);
                } else {
                    _ostrevane_list_chosen(0);
                }
            });
            input.addEventListener('cancel', function () {
                choosing = null;
                _ostrevane_list_chosen(0);
            });
            input.click();
        },
        setFullScreen: function (on) {
            if (on && document.fullscreenElement !== client) {
                client.requestFullscreen(chosenScreen ? { screen: chosenScreen } : undefined).catch(reportFullScreen);
            } else if (!on && document.fullscreenElement) {
                document.exitFullscreen().catch(reportFullScreen);
            }
        },
        // A line for each screen: whether it holds the page, its left, top, width and height, and its name.
        // The page stands where full screen puts it: on the screen chosen, else on the browser's.
        screens: function () {
            if (!screenDetails) {
                return '';
            }
            var holding = chosenScreen || screenDetails.currentScreen;
            return screenDetails.screens.map(function (each) {
                return [each === holding ? 1 : 0, each.left, each.top, each.width, each.height,
                    String(each.label || '').replace(/[\t\r\n]/g, ' ')].join('\t');
            }).join('\n');
        },
        // Full screen on the screen, at once where it was chosen in the menu or the page is full screen
        // already; else the choice waits for the next full screen.
        fullScreenOn: function (index) {
            var target = screenDetails && screenDetails.screens[index];
            if (!target) {
                return;
            }
            chosenScreen = target;
            if (document.fullscreenElement || answeringMenu) {
                client.requestFullscreen({ screen: target }).catch(reportFullScreen);
            }
        },
        prepareSound: prepareAudio,
        holdAwake: function (hold) {
            if (wakeLock) {
                wakeLock.then(function (sentinel) {
                    sentinel.release();
                }, function () {});
                wakeLock = null;
            }
            if (hold && navigator.wakeLock) {
                wakeLock = navigator.wakeLock.request('screen');
                wakeLock.catch(function () {});
            }
        },
        ended: function (value) {
            document.body.classList.add('ended');
            client.inert = true;
            document.getElementById('ended').textContent = value;
            document.querySelectorAll('dialog').forEach(function (dialog) {
                dialog.remove();
            });
        },
        armWake: function (delay, inWorker) {
            clearTimeout(wakeTimer);
            cancelAnimationFrame(wakeFrame);
            // A wake due within a frame (a roll's ticks) waits for the frame: the logic catches up every
            // tick then, and the label is painted once a frame anyway, so the page wakes 60 times a second
            // rather than as often as the browser's timers allow. One already due (after a sleep, a
            // second at a time) comes at once.
            if (delay >= 1 && delay < 16 && !inWorker) {
                wakeFrame = requestAnimationFrame(function () {
                    _ostrevane_wake();
                });
            } else if (delay >= 0) {
                wakeTimer = setTimeout(_ostrevane_wake, delay);
            }
            if (inWorker && !worker) {
                var source = 'var timer;onmessage=function(e){clearTimeout(timer);'
                    + 'if(e.data>=0){timer=setTimeout(function(){postMessage(0);},e.data);}};';
                worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
                worker.onmessage = function () {
                    _ostrevane_wake();
                };
            }
            if (worker) {
                worker.postMessage(inWorker ? delay : -1);
            }
        },
        decodeLegacy: function (bytes) {
            var decoder;
            try {
                decoder = new TextDecoder('gb18030');
            } catch (error) {
                decoder = new TextDecoder('gbk');
            }
            return decoder.decode(bytes);
        },
        wallClock: function () {
            var now = new Date();
            return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
                now.getSeconds(), now.getMilliseconds()];
        },
        localeDate: function (year, month, day, latin) {
            return format('date', latin, { year: 'numeric', month: 'numeric', day: 'numeric' })
                .format(new Date(year, month - 1, day));
        },
        localeTime: function (hour, minute, second, latin) {
            return format('time', latin, { hour: 'numeric', minute: 'numeric', second: 'numeric' })
                .format(new Date(2000, 0, 1, hour, minute, second));
        },
        storeRead: function (name) {
            try {
                return localStorage.getItem(storeKey(name));
            } catch (error) {
                return null;
            }
        },
        storeWrite: function (name, value) {
            try {
                localStorage.setItem(storeKey(name), value);
                return true;
            } catch (error) {
                return false;
            }
        },
        storeAside: function (name, aside) {
            try {
                var value = localStorage.getItem(storeKey(name));
                if (value === null) {
                    return false;
                }
                localStorage.setItem(storeKey(aside), value);
                localStorage.removeItem(storeKey(name));
                return true;
            } catch (error) {
                return false;
            }
        },
        storePlace: function () {
            return 'localStorage ' + storeKey('');
        },
        showHistory: function (view) {
            var dialog = document.getElementById('history');
            if (!dialog) {
                dialog = document.createElement('dialog');
                dialog.id = 'history';
                dialog.setAttribute('aria-labelledby', 'historyTitle');
                dialog.innerHTML = '<h2 id="historyTitle"></h2><div class="tables"><table id="historyNames"></table>' +
                    '<table id="historyDraws"></table></div><div class="answers"></div>';
                var actions = [_ostrevane_history_export, _ostrevane_history_clear, function () {
                    dialog.close();
                }];
                view.buttons.forEach(function (label, i) {
                    var button = document.createElement('button');
                    button.type = 'button';
                    button.textContent = label;
                    button.addEventListener('click', function () {
                        actions[i]();
                    });
                    dialog.lastChild.append(button);
                });
                dialog.addEventListener('close', function () {
                    dialog.remove();
                    _ostrevane_history_closed();
                });
                (document.fullscreenElement || document.body).append(dialog);
                dialog.show();
            }
            dialog.querySelector('h2').textContent = view.title;
            function fill(table, headings, rows) {
                table.replaceChildren();
                [headings].concat(rows).forEach(function (cells, row) {
                    var line = table.insertRow();
                    cells.forEach(function (cell) {
                        var item = document.createElement(row === 0 ? 'th' : 'td');
                        item.textContent = cell;
                        line.append(item);
                    });
                });
            }
            fill(document.getElementById('historyNames'), view.headings.slice(0, 3), view.names);
            fill(document.getElementById('historyDraws'), [view.headings[3], view.headings[0]], view.draws);
        },
        // 今日缺席: a check box for each name, each change applied at once; the list is built again only when
        // its names change, so the box just pressed keeps the focus.
        showAway: function (view) {
            var dialog = document.getElementById('away');
            var opening = !dialog;
            if (opening) {
                dialog = todayDialog('away', function (event) {
                    // Up and Down go from name to name, as in a desktop list; Space is the box's own.
                    var row = event.target.dataset ? event.target.dataset.row : undefined;
                    if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && row !== undefined) {
                        var next = dialog.querySelectorAll('#awayNames input')[Number(row)
                            + (event.key === 'ArrowDown' ? 1 : -1)];
                        if (next) {
                            event.preventDefault();
                            next.focus();
                        }
                    }
                });
                dialog.setAttribute('aria-describedby', 'awayNote');
                dialog.innerHTML = '<h2 id="awayTitle"></h2><p id="awayNote"></p>'
                    + '<div id="awayNames" role="group" aria-labelledby="awayTitle"></div><div class="answers"></div>';
                dialog.querySelector('#awayNames').addEventListener('change', function (event) {
                    _ostrevane_away_changed(Number(event.target.dataset.row), event.target.checked);
                });
                todayButton(dialog.querySelector('.answers'), view.close, function () {
                    dialog.close();
                });
                dialog.addEventListener('close', function () {
                    dialog.remove();
                    _ostrevane_away_closed();
                });
                placeToday();
                todayParent().append(dialog);
                dialog.show();
            }
            dialog.querySelector('h2').textContent = view.title;
            dialog.querySelector('#awayNote').textContent = view.note;
            var list = dialog.querySelector('#awayNames');
            var boxes = list.querySelectorAll('input');
            var same = boxes.length === view.rows.length && view.rows.every(function (row, i) {
                return boxes[i].value === row[0];
            });
            if (!same) {
                list.replaceChildren.apply(list, view.rows.map(function (row, i) {
                    var label = document.createElement('label');
                    var box = document.createElement('input');
                    box.type = 'checkbox';
                    box.value = row[0];
                    box.dataset.row = i;
                    label.append(box, document.createTextNode(row[0]));
                    return label;
                }));
                boxes = list.querySelectorAll('input');
            }
            view.rows.forEach(function (row, i) {
                boxes[i].checked = row[1];
            });
            if (opening) {
                (boxes[0] || dialog.querySelector('button')).focus();
            }
        },
        // 抽签结果 and 随机分组: opened and raised the first time; a new view only changes what they show.
        showNames: function (view) {
            var id = view.groups ? 'groups' : 'results';
            var dialog = document.getElementById(id);
            var opening = !dialog;
            if (opening) {
                dialog = buildNames(view, id);
                placeToday();
                todayParent().append(dialog);
            }
            dialog.ostrevaneView = view;
            dialog.querySelector('h2').textContent = view.title;
            dialog.querySelector('.summary').textContent = view.summary;
            dialog.querySelector('.status').textContent = '';
            var choice = dialog.querySelector('.choice');
            if (choice && view.choice) {
                var labels = choice.querySelectorAll('span');
                labels[0].textContent = view.choice.sizeText;
                labels[1].textContent = view.choice.countText;
                choice.querySelector('input[value=size]').checked = view.choice.bySize;
                choice.querySelector('input[value=count]').checked = !view.choice.bySize;
                var number = choice.querySelector('input[type=number]');
                number.max = view.choice.most;
                number.value = view.choice.value;
                number.setAttribute('aria-label', view.choice.bySize ? view.choice.sizeText : view.choice.countText);
            }
            var grid = dialog.querySelector('.grid');
            grid.replaceChildren.apply(grid, view.cells.map(function (cell) {
                var block = document.createElement('div');
                block.setAttribute('role', 'listitem');
                cell.forEach(function (line, i) {
                    var item = document.createElement('div');
                    item.textContent = line;
                    if (view.groups && i === 0) {
                        item.className = 'heading';
                    }
                    block.append(item);
                });
                return block;
            }));
            if (opening) {
                dialog.show();
            }
            fitNames(dialog);
        },
        // The click on 复制 lets the page write the clipboard; a browser may still refuse it.
        copyText: function (value, refused) {
            var dialog = copyingFrom;
            copyingFrom = null;
            var refuse = function (error) {
                if (error) {
                    console.warn(error);
                }
                if (dialog && dialog.isConnected) {
                    dialog.querySelector('.status').textContent = refused;
                }
            };
            if (!navigator.clipboard || !navigator.clipboard.writeText) {
                refuse(null);
                return;
            }
            navigator.clipboard.writeText(value).catch(refuse);
        },
        offerExport: function (name) {
            setTimeout(function () {
                text(name, function (chosen) {
                    _ostrevane_export_chosen(chosen);
                });
            });
        },
        download: function (name, bytes) {
            var link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/csv' }));
            link.download = name;
            document.body.append(link);
            link.click();
            link.remove();
            setTimeout(function () {
                URL.revokeObjectURL(link.href);
            }, 60000);
        },
        // True when the browser keeps the list; else the one it kept before is forgotten too, so that the
        // next visit does not open with a list older than the one in use.
        // The voice is the one at that place in voiceLanguages()' list.
        speak: function (value, voice) {
            if (!hasSpeech()) {
                return;
            }
            speechSynthesis.cancel();
            var utterance = new SpeechSynthesisUtterance(value);
            utterance.lang = 'zh-CN';
            if (voices[voice]) {
                utterance.voice = voices[voice];
            }
            speechSynthesis.speak(utterance);
        },
        stopSpeaking: function () {
            if (hasSpeech()) {
                speechSynthesis.cancel();
            }
        },
        // The languages of the browser's voices, a line each.
        voiceLanguages: function () {
            return voices.map(function (each) {
                return String(each.lang).replace(/\n/g, ' ');
            }).join('\n');
        },
        // A new element each time, so that the same text told twice is heard twice.
        announce: function (value, assertive) {
            var said = document.createElement('span');
            said.textContent = value;
            document.getElementById(assertive ? 'alerted' : 'said').replaceChildren(said);
        },
        reducedMotion: function () {
            return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
        },
        remember: function (name, bytes) {
            try {
                localStorage.setItem(storageKey, JSON.stringify({ name: name, bytes: toBase64(bytes) }));
                return true;
            } catch (error) {
                console.warn(error);
                try {
                    localStorage.removeItem(storageKey);
                } catch (ignored) {
                    // Storage refused altogether: nothing was kept either.
                }
                return false;
            }
        },
    };
})();

// The window as the build laid it out, drawn at once; a page without it is built once the runtime runs.
// The runtime starts once that first frame is out (at once in a page opened hidden, which has no frames).
// Its script follows this one in the page, so the window is drawn before the browser has read it.
(function () {
    var embedded = document.getElementById('layout');
    if (embedded) {
        ostrevanePage.build(embedded.textContent, false);
    }
    function startRuntime() {
        ostrevanePage.firstFrameOut();
        if (document.readyState === 'loading') {
            document.addEventListener('DOMContentLoaded', startRuntime);
            return;
        }
        var held = document.getElementById('runtime');
        if (!held) {
            return;
        }
        var source = held.content.querySelector('script');
        var script = document.createElement('script');
        script.text = source.text;
        held.remove();
        document.body.append(script);
    }
    if (document.visibilityState === 'hidden') {
        startRuntime();
    } else {
        requestAnimationFrame(function () {
            setTimeout(startRuntime);
        });
    }
})();
