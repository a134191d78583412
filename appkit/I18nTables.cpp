/*
 * Holds the kit's texts in the eleven languages other than English, as constant data. Each row
 * joins an English key, taken by index from one shared list, to its translation. kLanguages hands
 * a whole table to translate, which walks it from the top and compares the English bytes, so a
 * lookup rests on the key's text and not on its row number. A translation written beside the wrong
 * index is therefore shown for the wrong text. Placeholders in braces stay as they are until fill
 * replaces them by name, so their spelling must match the key's.
 */
#include "appkit/I18n.h"

// The translations, one table per language, each holding every key in the same order.
namespace vendrel::appkit::i18n::tables
{
namespace
{
// A key has to equal, byte for byte, the text given to tr, or translate finds no row and returns
// the English. Rewording one means changing its callers too, while the tables follow by index.
// Keys 4 and 6 are each two literals that the compiler joins. A comma lost between two keys would
// merge them in the same way, move the later ones up and leave the last pointer null. A new key
// needs a higher kKeyCount and a row in each table: a table left short still compiles, with null
// pairs at its end.
constexpr const char* kKeys[kKeyCount] = {
    "{product} {version} ({format}). Click for updates",
    "Check for updates",
    "Automatically, once a day",
    "Asks GitHub for the latest release. Nothing is sent to us.",
    "The request goes to github.com, which sees your IP address and this product's name and version. Nothing "
    "reaches the maker, and the versions are compared here on your machine.",
    "Asks {site} for the latest release.",
    "The request goes to {site}, the maker's site, which sees your IP address and this product's name and version. "
    "Nothing else is sent, and the versions are compared here on your machine.",
    "Like the app?",
    "Close",
    "Copy build stamp",
    "copied",
    "Checking for updates",
    "Could not check (offline?)",
    "Up to date",
    "Update available: v{version}, download",
    "Latest release: v{version}, download",
    "Download",
};
} // namespace

// The extern declaration in I18n.h gives this table external linkage; a const array defined
// without one would be private to this file, out of reach of kLanguages. A lookup of "Close" in
// "de" passes eight rows, matches kKeys[8] and returns "Schließen". The ß takes two bytes, and
// translate decodes the text as UTF-8, so the literals have to be stored in that encoding.
const Pair de[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Klicken für Updates" },
    { kKeys[1], "Nach Updates suchen" },
    { kKeys[2], "Automatisch, einmal am Tag" },
    { kKeys[3], "Fragt GitHub nach der neuesten Version. An uns wird nichts gesendet." },
    { kKeys[4], "Die Anfrage geht an github.com; GitHub sieht Ihre IP-Adresse sowie Namen und Version dieses "
                "Produkts. Beim Hersteller kommt nichts an, und die Versionen werden hier auf Ihrem Rechner "
                "verglichen." },
    { kKeys[5], "Fragt {site} nach der neuesten Version." },
    { kKeys[6], "Die Anfrage geht an {site}, die Website des Herstellers; sie sieht Ihre IP-Adresse sowie Namen "
                "und Version dieses Produkts. Sonst wird nichts gesendet, und die Versionen werden hier auf Ihrem "
                "Rechner verglichen." },
    { kKeys[7], "Gefällt Ihnen die App?" },
    { kKeys[8], "Schließen" },
    { kKeys[9], "Build-Stempel kopieren" },
    { kKeys[10], "kopiert" },
    { kKeys[11], "Suche nach Updates" },
    { kKeys[12], "Prüfung fehlgeschlagen (offline?)" },
    { kKeys[13], "Aktuell" },
    { kKeys[14], "Update verfügbar: v{version}, herunterladen" },
    { kKeys[15], "Neueste Version: v{version}, herunterladen" },
    { kKeys[16], "Herunterladen" },
};

// The code uk means Ukrainian: the locale "uk_UA" leads here, while "en_GB" is cut to "en", which
// has no pairs. Row 14 holds the letter v itself, so the version 2.1.0 gives "Є оновлення: v2.1.0,
// завантажити", and a value that already began with v would show it twice. Rows 14 and 15 of the
// other tables work alike.
const Pair uk[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Натисніть, щоб відкрити оновлення" },
    { kKeys[1], "Перевірити оновлення" },
    { kKeys[2], "Автоматично, раз на день" },
    { kKeys[3], "Питає GitHub про останню версію. Нам нічого не надсилається." },
    { kKeys[4], "Запит іде на github.com: GitHub бачить вашу IP-адресу, назву й версію цього продукту. До "
                "розробника нічого не доходить, а версії порівнюються тут, на вашому комп'ютері." },
    { kKeys[5], "Питає {site} про останню версію." },
    { kKeys[6], "Запит іде на {site}, сайт розробника: він бачить вашу IP-адресу, назву й версію цього продукту. "
                "Більше нічого не надсилається, а версії порівнюються тут, на вашому комп'ютері." },
    { kKeys[7], "Застосунок до вподоби?" },
    { kKeys[8], "Закрити" },
    { kKeys[9], "Скопіювати штамп збірки" },
    { kKeys[10], "скопійовано" },
    { kKeys[11], "Перевіряємо оновлення" },
    { kKeys[12], "Не вдалося перевірити (немає мережі?)" },
    { kKeys[13], "Остання версія" },
    { kKeys[14], "Є оновлення: v{version}, завантажити" },
    { kKeys[15], "Останній реліз: v{version}, завантажити" },
    { kKeys[16], "Завантажити" },
};

// Rows 3 and 4 name GitHub outright, and rows 5 and 6 are their counterparts with {site}, so a
// change to one pair often belongs in the other. fill inserts a value without any case ending, so
// the words around a placeholder must suit a name that stays unchanged, as "у {site}" does here.
const Pair ru[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Нажмите, чтобы проверить обновления" },
    { kKeys[1], "Проверить обновления" },
    { kKeys[2], "Автоматически, раз в день" },
    { kKeys[3], "Спрашивает у GitHub последнюю версию. Нам ничего не отправляется." },
    { kKeys[4], "Запрос идёт на github.com: GitHub видит ваш IP-адрес, название и версию этого продукта. До "
                "разработчика ничего не доходит, а версии сравниваются здесь, на вашем компьютере." },
    { kKeys[5], "Спрашивает у {site} последнюю версию." },
    { kKeys[6], "Запрос идёт на {site}, сайт разработчика: он видит ваш IP-адрес, название и версию этого "
                "продукта. Больше ничего не отправляется, а версии сравниваются здесь, на вашем компьютере." },
    { kKeys[7], "Нравится приложение?" },
    { kKeys[8], "Закрыть" },
    { kKeys[9], "Скопировать штамп сборки" },
    { kKeys[10], "скопировано" },
    { kKeys[11], "Проверяем обновления" },
    { kKeys[12], "Не удалось проверить (нет сети?)" },
    { kKeys[13], "Последняя версия" },
    { kKeys[14], "Есть обновление: v{version}, скачать" },
    { kKeys[15], "Последний выпуск: v{version}, скачать" },
    { kKeys[16], "Скачать" },
};

// Row 3 can inflect a fixed name, "GitHubu", but row 5 leaves {site} bare after the same verb. An
// ending written behind the placeholder would stick to whatever value fill inserts: "{site}u" with
// the value "abc" would show "abcu".
const Pair cs[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Klikněte pro aktualizace" },
    { kKeys[1], "Zkontrolovat aktualizace" },
    { kKeys[2], "Automaticky, jednou denně" },
    { kKeys[3], "Ptá se GitHubu na nejnovější verzi. Nám se nic neposílá." },
    { kKeys[4], "Požadavek jde na github.com; GitHub vidí vaši IP adresu a název a verzi tohoto produktu. K "
                "výrobci se nic nedostane a verze se porovnávají zde, ve vašem počítači." },
    { kKeys[5], "Ptá se {site} na nejnovější verzi." },
    { kKeys[6], "Požadavek jde na {site}, web výrobce; ten vidí vaši IP adresu a název a verzi tohoto produktu. "
                "Nic dalšího se neposílá a verze se porovnávají zde, ve vašem počítači." },
    { kKeys[7], "Líbí se vám aplikace?" },
    { kKeys[8], "Zavřít" },
    { kKeys[9], "Kopírovat razítko sestavení" },
    { kKeys[10], "zkopírováno" },
    { kKeys[11], "Hledají se aktualizace" },
    { kKeys[12], "Kontrola se nezdařila (offline?)" },
    { kKeys[13], "Aktuální" },
    { kKeys[14], "Je k dispozici aktualizace: v{version}, stáhnout" },
    { kKeys[15], "Nejnovější verze: v{version}, stáhnout" },
    { kKeys[16], "Stáhnout" },
};

// This table addresses the user informally ("tu equipo", "Haz clic"), where the German and French
// ones are formal, so a new row should keep to the tone of its own table. In row 12 the opening ¿
// stands inside the parenthesis because only that part is the question.
const Pair es[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Haz clic para buscar actualizaciones" },
    { kKeys[1], "Buscar actualizaciones" },
    { kKeys[2], "Automáticamente, una vez al día" },
    { kKeys[3], "Pregunta a GitHub por la última versión. No se nos envía nada." },
    { kKeys[4], "La solicitud va a github.com, que ve tu dirección IP y el nombre y la versión de este producto. "
                "Al fabricante no le llega nada, y las versiones se comparan aquí, en tu equipo." },
    { kKeys[5], "Pregunta a {site} por la última versión." },
    { kKeys[6], "La solicitud va a {site}, el sitio del fabricante, que ve tu dirección IP y el nombre y la "
                "versión de este producto. No se envía nada más, y las versiones se comparan aquí, en tu equipo." },
    { kKeys[7], "¿Te gusta la app?" },
    { kKeys[8], "Cerrar" },
    { kKeys[9], "Copiar sello de compilación" },
    { kKeys[10], "copiado" },
    { kKeys[11], "Buscando actualizaciones" },
    { kKeys[12], "No se pudo comprobar (¿sin conexión?)" },
    { kKeys[13], "Actualizado" },
    { kKeys[14], "Actualización disponible: v{version}, descargar" },
    { kKeys[15], "Última versión: v{version}, descargar" },
    { kKeys[16], "Descargar" },
};

// The space before a colon or question mark, as in "disponible : v{version}", is French usage and
// has to survive a tidy-up. Row 6 runs over three literals, and each but the last ends in a space,
// because the compiler joins them with nothing between.
const Pair fr[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Cliquez pour les mises à jour" },
    { kKeys[1], "Rechercher des mises à jour" },
    { kKeys[2], "Automatiquement, une fois par jour" },
    { kKeys[3], "Demande à GitHub la dernière version. Rien ne nous est envoyé." },
    { kKeys[4], "La requête va à github.com, qui voit votre adresse IP ainsi que le nom et la version de ce "
                "produit. Rien ne parvient à l'éditeur, et les versions sont comparées ici, sur votre machine." },
    { kKeys[5], "Demande à {site} la dernière version." },
    { kKeys[6], "La requête va à {site}, le site de l'éditeur, qui voit votre adresse IP ainsi que le nom et la "
                "version de ce produit. Rien d'autre n'est envoyé, et les versions sont comparées ici, sur votre "
                "machine." },
    { kKeys[7], "Vous aimez l'application ?" },
    { kKeys[8], "Fermer" },
    { kKeys[9], "Copier le tampon de build" },
    { kKeys[10], "copié" },
    { kKeys[11], "Recherche de mises à jour" },
    { kKeys[12], "Vérification impossible (hors ligne ?)" },
    { kKeys[13], "À jour" },
    { kKeys[14], "Mise à jour disponible : v{version}, télécharger" },
    { kKeys[15], "Dernière version : v{version}, télécharger" },
    { kKeys[16], "Télécharger" },
};

// The parentheses in row 0 belong to the pattern and not to the value: "Demo", "1.2" and "App"
// give "Demo 1.2 (App). Clicca per gli aggiornamenti", and an empty format would leave "()"
// standing.
const Pair it[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Clicca per gli aggiornamenti" },
    { kKeys[1], "Cerca aggiornamenti" },
    { kKeys[2], "Automaticamente, una volta al giorno" },
    { kKeys[3], "Chiede a GitHub l'ultima versione. A noi non viene inviato nulla." },
    { kKeys[4], "La richiesta va a github.com, che vede il tuo indirizzo IP e il nome e la versione di questo "
                "prodotto. Al produttore non arriva nulla, e le versioni vengono confrontate qui, sul tuo "
                "computer." },
    { kKeys[5], "Chiede a {site} l'ultima versione." },
    { kKeys[6], "La richiesta va a {site}, il sito del produttore, che vede il tuo indirizzo IP e il nome e la "
                "versione di questo prodotto. Non viene inviato altro, e le versioni vengono confrontate qui, sul "
                "tuo computer." },
    { kKeys[7], "Ti piace l'app?" },
    { kKeys[8], "Chiudi" },
    { kKeys[9], "Copia il timbro della build" },
    { kKeys[10], "copiato" },
    { kKeys[11], "Ricerca aggiornamenti" },
    { kKeys[12], "Verifica non riuscita (offline?)" },
    { kKeys[13], "Aggiornato" },
    { kKeys[14], "Aggiornamento disponibile: v{version}, scarica" },
    { kKeys[15], "Ultima versione: v{version}, scarica" },
    { kKeys[16], "Scarica" },
};

// The capital in "Twój adres" and "Twoim komputerze" is the polite Polish form of address, also in
// mid-sentence. Row 10 starts in lower case as its key "copied" does; neither translate nor fill
// changes the case, so it is shown as written.
const Pair pl[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Kliknij, aby sprawdzić aktualizacje" },
    { kKeys[1], "Sprawdź aktualizacje" },
    { kKeys[2], "Automatycznie, raz dziennie" },
    { kKeys[3], "Pyta GitHub o najnowszą wersję. Nic nie jest wysyłane do nas." },
    { kKeys[4], "Zapytanie trafia do github.com; GitHub widzi Twój adres IP oraz nazwę i wersję tego produktu. "
                "Do producenta nic nie trafia, a wersje są porównywane tutaj, na Twoim komputerze." },
    { kKeys[5], "Pyta {site} o najnowszą wersję." },
    { kKeys[6], "Zapytanie trafia do {site}, witryny producenta; widzi ona Twój adres IP oraz nazwę i wersję "
                "tego produktu. Nic więcej nie jest wysyłane, a wersje są porównywane tutaj, na Twoim "
                "komputerze." },
    { kKeys[7], "Podoba Ci się aplikacja?" },
    { kKeys[8], "Zamknij" },
    { kKeys[9], "Kopiuj znacznik kompilacji" },
    { kKeys[10], "skopiowano" },
    { kKeys[11], "Sprawdzanie aktualizacji" },
    { kKeys[12], "Nie udało się sprawdzić (brak sieci?)" },
    { kKeys[13], "Aktualna wersja" },
    { kKeys[14], "Dostępna aktualizacja: v{version}, pobierz" },
    { kKeys[15], "Najnowsze wydanie: v{version}, pobierz" },
    { kKeys[16], "Pobierz" },
};

// languageOf drops the region, so "pt_BR" and "pt_PT" both lead here and one wording serves both.
// Words such as "baixar" and "aplicativo" are Brazilian usage. A separate table for Portugal would
// take more than a row in kLanguages, since find accepts only two-byte codes.
const Pair pt[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Clique para ver atualizações" },
    { kKeys[1], "Procurar atualizações" },
    { kKeys[2], "Automaticamente, uma vez por dia" },
    { kKeys[3], "Pergunta ao GitHub pela versão mais recente. Nada é enviado para nós." },
    { kKeys[4], "O pedido vai para github.com, que vê o seu endereço IP e o nome e a versão deste produto. Nada "
                "chega ao fabricante, e as versões são comparadas aqui, no seu computador." },
    { kKeys[5], "Pergunta a {site} pela versão mais recente." },
    { kKeys[6], "O pedido vai para {site}, o site do fabricante, que vê o seu endereço IP e o nome e a versão "
                "deste produto. Nada mais é enviado, e as versões são comparadas aqui, no seu computador." },
    { kKeys[7], "Gosta do aplicativo?" },
    { kKeys[8], "Fechar" },
    { kKeys[9], "Copiar carimbo da compilação" },
    { kKeys[10], "copiado" },
    { kKeys[11], "Verificando atualizações" },
    { kKeys[12], "Não foi possível verificar (offline?)" },
    { kKeys[13], "Atualizado" },
    { kKeys[14], "Atualização disponível: v{version}, baixar" },
    { kKeys[15], "Versão mais recente: v{version}, baixar" },
    { kKeys[16], "Baixar" },
};

// In row 3 "nouă" stands twice with two meanings, "new" at the end of the first sentence and "to
// us" at the start of the second, so the repetition is intended. The tone is informal, as
// "calculatorul tău" shows.
const Pair ro[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Clic pentru actualizări" },
    { kKeys[1], "Caută actualizări" },
    { kKeys[2], "Automat, o dată pe zi" },
    { kKeys[3], "Întreabă GitHub care este cea mai nouă versiune. Nouă nu ni se trimite nimic." },
    { kKeys[4], "Cererea merge la github.com, care vede adresa ta IP, numele și versiunea acestui produs. La "
                "producător nu ajunge nimic, iar versiunile sunt comparate aici, pe calculatorul tău." },
    { kKeys[5], "Întreabă {site} care este cea mai nouă versiune." },
    { kKeys[6], "Cererea merge la {site}, site-ul producătorului, care vede adresa ta IP, numele și versiunea "
                "acestui produs. Nu se trimite nimic altceva, iar versiunile sunt comparate aici, pe calculatorul "
                "tău." },
    { kKeys[7], "Îți place aplicația?" },
    { kKeys[8], "Închide" },
    { kKeys[9], "Copiază ștampila versiunii" },
    { kKeys[10], "copiat" },
    { kKeys[11], "Se caută actualizări" },
    { kKeys[12], "Verificarea a eșuat (offline?)" },
    { kKeys[13], "Actualizat" },
    { kKeys[14], "Actualizare disponibilă: v{version}, descarcă" },
    { kKeys[15], "Cea mai nouă versiune: v{version}, descarcă" },
    { kKeys[16], "Descarcă" },
};

// The namespace keeps this array apart from the function i18n::tr, which is why kLanguages writes
// tables::tr. Turkish endings depend on the sound of the word before them: "GitHub'a" carries one
// directly, while rows 5 and 6 put "adresine" after {site}, so that the ending sits on a fixed
// word and suits any site name. Dotted İ and dotless ı are separate letters, and changing case by
// the usual English rules would alter the words.
const Pair tr[kKeyCount] = {
    { kKeys[0], "{product} {version} ({format}). Güncellemeler için tıklayın" },
    { kKeys[1], "Güncellemeleri denetle" },
    { kKeys[2], "Otomatik olarak, günde bir kez" },
    { kKeys[3], "En son sürümü GitHub'a sorar. Bize hiçbir şey gönderilmez." },
    { kKeys[4], "İstek github.com adresine gider; GitHub IP adresinizi ve bu ürünün adını ve sürümünü görür. "
                "Üreticiye hiçbir şey ulaşmaz ve sürümler burada, bilgisayarınızda karşılaştırılır." },
    { kKeys[5], "En son sürümü {site} adresine sorar." },
    { kKeys[6], "İstek üreticinin sitesi olan {site} adresine gider; site IP adresinizi ve bu ürünün adını ve "
                "sürümünü görür. Başka hiçbir şey gönderilmez ve sürümler burada, bilgisayarınızda "
                "karşılaştırılır." },
    { kKeys[7], "Uygulamayı beğendiniz mi?" },
    { kKeys[8], "Kapat" },
    { kKeys[9], "Derleme damgasını kopyala" },
    { kKeys[10], "kopyalandı" },
    { kKeys[11], "Güncellemeler denetleniyor" },
    { kKeys[12], "Denetlenemedi (çevrimdışı mı?)" },
    { kKeys[13], "Güncel" },
    { kKeys[14], "Güncelleme mevcut: v{version}, indir" },
    { kKeys[15], "En son sürüm: v{version}, indir" },
    { kKeys[16], "İndir" },
};
} // namespace vendrel::appkit::i18n::tables
