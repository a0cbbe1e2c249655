// Every text the program shows to its user in a message box, kept in one place.
// UTF-8 source; the program's own Russian texts stand exactly as the users know them.
// The window shows them translated when a translation for the system's
// language is installed (English: translations/burnwick_en.ts).
#pragma once

#include <QtGlobal> // QT_TRANSLATE_NOOP: marks the texts for translation

namespace Texts {

inline constexpr const char* TitleError = QT_TRANSLATE_NOOP("Texts", "Error");
inline constexpr const char* TitleOk = QT_TRANSLATE_NOOP("Texts", "OK");

// Serial port
inline constexpr const char* PortOpenError = QT_TRANSLATE_NOOP("Texts", "Ошибка открытия порта");
inline constexpr const char* PortGetSettingsError = QT_TRANSLATE_NOOP("Texts", "Ошибка получения параметров порта");
inline constexpr const char* PortSetSettingsError = QT_TRANSLATE_NOOP("Texts", "Ошибка установки параметров порта");

// Gateway set-up exchange
inline constexpr const char* GatewaySetupError = QT_TRANSLATE_NOOP("Texts", "Ошибка настройки шлюза");
inline constexpr const char* PortcRequestError = QT_TRANSLATE_NOOP("Texts", "Ошибка запроса PORTC");
inline constexpr const char* PortcReadError = QT_TRANSLATE_NOOP("Texts", "Ошибка чтения PORTC");
inline constexpr const char* PortcWriteError = QT_TRANSLATE_NOOP("Texts", "Ошибка записи PORTC");
inline constexpr const char* DdrcRequestError = QT_TRANSLATE_NOOP("Texts", "Ошибка запроса DDRC");
inline constexpr const char* DdrcReadError = QT_TRANSLATE_NOOP("Texts", "Ошибка чтения DDRC");
inline constexpr const char* DdrcWriteError = QT_TRANSLATE_NOOP("Texts", "Ошибка записи DDRC");

// Chip transfers
inline constexpr const char* SendError = QT_TRANSLATE_NOOP("Texts", "Ошибка передачи");
inline constexpr const char* ReceiveError = QT_TRANSLATE_NOOP("Texts", "Ошибка приёма");
inline constexpr const char* ReadDone = QT_TRANSLATE_NOOP("Texts", "Чтение завершено");
inline constexpr const char* WriteDone = QT_TRANSLATE_NOOP("Texts", "Запись завершена");
// A transfer stopped with Escape (address reached in hex, bytes before it, the chip's size).
inline constexpr const char* TransferInterrupted =
    QT_TRANSLATE_NOOP("Texts", "Операция прервана по адресу %1: %2 из %3 байт до него.");
// A write is read back; the chip did not take it (number of bytes, first address in hex).
inline constexpr const char* WriteNotConfirmed =
    QT_TRANSLATE_NOOP("Texts", "Запись не подтверждена: %n байт в микросхеме не совпадают со страницей, первый по адресу %1.");
// Verify Chip: the chip read and compared with the page (count, first addresses in hex).
inline constexpr const char* VerifySame = QT_TRANSLATE_NOOP("Texts", "Микросхема совпадает со страницей.");
inline constexpr const char* VerifyDiffers = QT_TRANSLATE_NOOP("Texts", "Микросхема не совпадает со страницей: %n байт отличаются, первые по адресам %1.");
// Two pages compared, in the status line (page numbers; count and first address in hex).
inline constexpr const char* CompareSame = QT_TRANSLATE_NOOP("Texts", "Страницы %1 и %2 совпадают");
inline constexpr const char* CompareDiffers = QT_TRANSLATE_NOOP("Texts", "Страницы %1 и %2: отличаются %n байт, первый по адресу %3");
// Next and Previous Difference, in the status line: the run's number, the
// runs marked, its addresses (hex), its bytes (%n); gone round the end of
// the chip to its start (Next) or round the start to the end (Previous).
inline constexpr const char* DifferenceAt = QT_TRANSLATE_NOOP("Texts", "Отличие %1 из %2: %3, %n байт");
inline constexpr const char* DifferenceWrapped = QT_TRANSLATE_NOOP("Texts", "Отличие %1 из %2, снова с начала: %3, %n байт");
inline constexpr const char* DifferenceWrappedBack = QT_TRANSLATE_NOOP("Texts", "Отличие %1 из %2, снова с конца: %3, %n байт");
inline constexpr const char* NoDifferencesMarked =
    QT_TRANSLATE_NOOP("Texts", "Отличия не отмечены: сравните две страницы или прочитайте микросхему дважды");
inline constexpr const char* BadHexPair =
    QT_TRANSLATE_NOOP("Texts", "Байт по адресу %1 в странице не читается как две шестнадцатеричные цифры.");

// The status line after a transfer stopped: the address reached (hex) and the cause.
inline constexpr const char* ReadStoppedAt = QT_TRANSLATE_NOOP("Texts", "Чтение остановлено по адресу %1: %2");
inline constexpr const char* WriteStoppedAt = QT_TRANSLATE_NOOP("Texts", "Запись остановлена по адресу %1: %2");
inline constexpr const char* VerifyStoppedAt = QT_TRANSLATE_NOOP("Texts", "Проверка остановлена по адресу %1: %2");
inline constexpr const char* ReadBackStoppedAt =
    QT_TRANSLATE_NOOP("Texts", "Запись выполнена, не прошла только её проверка: чтение остановлено по адресу %1: %2");
// Why a transfer stopped.
inline constexpr const char* CauseNoReply = QT_TRANSLATE_NOOP("Texts", "нет ответа в течение %1 мс");
inline constexpr const char* CauseHungUp = QT_TRANSLATE_NOOP("Texts", "линия оборвалась");
inline constexpr const char* CauseStalled = QT_TRANSLATE_NOOP("Texts", "линия не принимает байты %1 с");
inline constexpr const char* CauseReadFailed = QT_TRANSLATE_NOOP("Texts", "сбой линии при приёме");
inline constexpr const char* CauseWriteFailed = QT_TRANSLATE_NOOP("Texts", "сбой линии при передаче");
inline constexpr const char* CauseStray = QT_TRANSLATE_NOOP("Texts", "лишний байт на линии");
inline constexpr const char* CauseLineError = QT_TRANSLATE_NOOP("Texts", "ошибка на линии (кадр, чётность или переполнение)");
inline constexpr const char* CauseEscape = QT_TRANSLATE_NOOP("Texts", "прервано клавишей Esc");
inline constexpr const char* CauseSignal = QT_TRANSLATE_NOOP("Texts", "прервано по Ctrl-C или SIGTERM");

// The likely cause, where what the chip gave shows it. %a1 is the chip it
// looks like, %a2 the chip chosen (in English with their articles); %1 a block.
inline constexpr const char* HintNotTaken = QT_TRANSLATE_NOOP(
    "Texts", "микросхема не приняла запись: она защищена от записи (вывод WP в высоком уровне) или не отвечает");
// After a write of which no page (or byte) reads back as written, from a
// chip that answers with bytes of its own.
inline constexpr const char* HintNoneTaken = QT_TRANSLATE_NOOP(
    "Texts", "микросхема отвечает, но не приняла ничего из записанного: она защищена от записи (вывод WP в высоком уровне) "
             "или не принимает запись");
inline constexpr const char* HintAllFF =
    QT_TRANSLATE_NOOP("Texts", "все байты читаются как FF: микросхема не отвечает или она чистая");
// The same where the way sees the chip's acknowledge: it answered.
inline constexpr const char* HintBlank =
    QT_TRANSLATE_NOOP("Texts", "все байты читаются как FF: микросхема отвечает, она чистая");
inline constexpr const char* HintAllZero =
    QT_TRANSLATE_NOOP("Texts", "все байты читаются как 00: микросхема стёрта нулями, или линия данных прижата к земле");
inline constexpr const char* HintBlocksEqual = QT_TRANSLATE_NOOP(
    "Texts", "все блоки одинаковы: микросхема меньше выбранной и отвечает по адресу каждого блока, или не различает блоки");
inline constexpr const char* HintMirror =
    QT_TRANSLATE_NOOP("Texts", "верхняя половина повторяет нижнюю: микросхема похожа на %a1, а не на %a2");
inline constexpr const char* HintBlocksFF =
    QT_TRANSLATE_NOOP("Texts", "начиная с блока %1 все блоки читаются как FF: микросхема похожа на %a1, а не на %a2");
inline constexpr const char* HintSingleBits =
    QT_TRANSLATE_NOOP("Texts", "отличаются отдельные биты: плохой контакт или слабая микросхема; прочитайте её дважды");

// A loose clip: the transfers that went through when tried again (%n),
// after a chip command's own words.
inline constexpr const char* TransfersRetried = QT_TRANSLATE_NOOP("Texts", "%n передач повторено");

// Read Chip Twice: the status line (and its box).
inline constexpr const char* ReadTwiceSame = QT_TRANSLATE_NOOP("Texts", "Прочитано дважды: оба чтения совпадают");
inline constexpr const char* ReadTwiceUnstable =
    QT_TRANSLATE_NOOP("Texts", "Прочитано дважды: %n байт читаются по-разному, первый по адресу %1");
// Write Changes.
inline constexpr const char* BytesDiffer = QT_TRANSLATE_NOOP("Texts", "%n байт отличаются");
// The question asks with the pages to write (%n), or, for a chip written
// byte by byte, with the bytes (%n); %1 is BytesDiffer.
inline constexpr const char* WriteChangesQuestion = QT_TRANSLATE_NOOP("Texts", "В микросхеме %1 в %n страницах. Записать их?");
inline constexpr const char* WriteChangedBytesQuestion = QT_TRANSLATE_NOOP("Texts", "В микросхеме %n байт отличаются. Записать их?");
inline constexpr const char* TitleWriteChanges = QT_TRANSLATE_NOOP("Texts", "Write Changes");
// The chip read differently from one read to the next before a write of
// its changes: nothing was written (count of bytes, the first in hex).
inline constexpr const char* ReadUnstable = QT_TRANSLATE_NOOP(
    "Texts", "Микросхема читается неустойчиво: %n байт читаются каждый раз по-разному, первый по адресу %1. Ничего не записано: "
             "поправьте микросхему в колодке и попробуйте снова.");
// After a Write Changes that failed: where the chip's old contents are.
inline constexpr const char* BackupKept = QT_TRANSLATE_NOOP("Texts", "Прежнее содержимое микросхемы сохранено в файле %1");
inline constexpr const char* NothingToWrite = QT_TRANSLATE_NOOP("Texts", "Микросхема уже содержит страницу: записывать нечего.");
inline constexpr const char* BackupFailed =
    QT_TRANSLATE_NOOP("Texts", "Не удалось сохранить прежнее содержимое микросхемы (%1). Ничего не записано.");
inline constexpr const char* WriteDoneBackup =
    QT_TRANSLATE_NOOP("Texts", "Запись завершена. Прежнее содержимое микросхемы сохранено в файле %1");

// Go to Address and Find (the chip's last address in hex; the pattern typed).
inline constexpr const char* NotAnAddress = QT_TRANSLATE_NOOP("Texts", "Введите адрес шестнадцатеричными цифрами, например 1F00");
inline constexpr const char* AddressPastEnd = QT_TRANSLATE_NOOP("Texts", "Адрес вне микросхемы: допустимы адреса от 0000 до %1");
inline constexpr const char* NotAPattern =
    QT_TRANSLATE_NOOP("Texts", "Введите байты шестнадцатеричными цифрами (?? — любой байт) или отметьте «Text» и введите текст");
// Find: nothing typed; with Text ticked, a character (%1) the page's code page has not.
inline constexpr const char* NothingToFind = QT_TRANSLATE_NOOP("Texts", "Искать нечего: строка поиска пуста");
inline constexpr const char* NotInCodePage =
    QT_TRANSLATE_NOOP("Texts", "Символа «%1» нет в кодовой странице 1251: в странице его не может быть");
inline constexpr const char* FoundAt = QT_TRANSLATE_NOOP("Texts", "Найдено по адресу %1");
// Found after the search went round the chip's end to its start (Find Next),
// or round its start to its end (Find Previous).
inline constexpr const char* FoundWrapped =
    QT_TRANSLATE_NOOP("Texts", "Найдено по адресу %1: поиск дошёл до конца микросхемы и продолжился с её начала");
inline constexpr const char* FoundWrappedBack =
    QT_TRANSLATE_NOOP("Texts", "Найдено по адресу %1: поиск дошёл до начала микросхемы и продолжился с её конца");
inline constexpr const char* NotFound = QT_TRANSLATE_NOOP("Texts", "Не найдено: %1");

// Maps: a map file that is refused (file name, why); a
// write asked about while checksums (%n) or copies (%n) of the map
// disagree with the page (%1: those counts, joined by MapAnd).
inline constexpr const char* MapRefused = QT_TRANSLATE_NOOP("Texts", "Карта %1 не принята: %2");
inline constexpr const char* MapChecksums = QT_TRANSLATE_NOOP("Texts", "%n контрольных сумм");
inline constexpr const char* MapCopies = QT_TRANSLATE_NOOP("Texts", "%n копий");
inline constexpr const char* MapAnd = QT_TRANSLATE_NOOP("Texts", "%1 и %2");
inline constexpr const char* MapDisagreesOne =
    QT_TRANSLATE_NOOP("Texts", "%1 карты не совпадает со страницей: всё равно записать?");
inline constexpr const char* MapDisagreesMany =
    QT_TRANSLATE_NOOP("Texts", "%1 карты не совпадают со страницей: всё равно записать?");
// A write asked about while the page fails a condition of the map (%1: the
// condition's name in quotes, and its note).
inline constexpr const char* MapDoesNotApply =
    QT_TRANSLATE_NOOP("Texts", "Карта не подходит к странице: её условие %1 не выполнено. Всё равно записать?");
inline constexpr const char* TitleMap = QT_TRANSLATE_NOOP("Texts", "Map");

// The status line after a file was opened (file name; a count of bytes).
inline constexpr const char* LoadStopped = QT_TRANSLATE_NOOP("Texts", "%1: загрузка остановлена на строке %2: %3");
inline constexpr const char* FileBeyondChip = QT_TRANSLATE_NOOP("Texts", "%1: файл больше микросхемы, %n байт за её концом не загружены");
inline constexpr const char* FileOutsideChip = QT_TRANSLATE_NOOP("Texts", "%1: ни одна запись файла не попадает в микросхему");

// Wiring picture missing; the publisher's address follows after one space.
inline constexpr const char* PictureMissing =
    QT_TRANSLATE_NOOP("Texts", "Невозможно отобразить схему подключения,\n"
    "(не найден файл картинки). Или подключайте\n"
    "по даташиту, или скачайте полную версию\n"
    "программы с сайта");

// Intel HEX reader
inline constexpr const char* Hex8086 = QT_TRANSLATE_NOOP("Texts", "Это HEX-файл от 8086/80186");
inline constexpr const char* Hex80386 = QT_TRANSLATE_NOOP("Texts", "Это HEX-файл от 80386");
inline constexpr const char* HexBadFormat = QT_TRANSLATE_NOOP("Texts", "Неправильный формат файла!");
inline constexpr const char* HexNoEnd = QT_TRANSLATE_NOOP("Texts", "Не найден конец файла");

// File commands
// File > Save: the file (%1) is named.
inline constexpr const char* OverwriteQuestion = QT_TRANSLATE_NOOP("Texts", "Файл %1 будет перезаписан, продолжить?");
// At the start: the port used last (%1) is gone; the first one there now (%2) is chosen, or none is there.
inline constexpr const char* PortGone = QT_TRANSLATE_NOOP("Texts", "Порта %1 больше нет: выбран %2");
inline constexpr const char* PortGoneNoneThere = QT_TRANSLATE_NOOP("Texts", "Порта %1 больше нет, других портов не найдено");
// Before edits would be lost: the pages edited (%1: their numbers, each
// with its file's name), what would lose them (%1: the page), the question.
inline constexpr const char* EditedPage = QT_TRANSLATE_NOOP("Texts", "Страница %1 изменена и не сохранена.");
inline constexpr const char* EditedPages = QT_TRANSLATE_NOOP("Texts", "Страницы %1 изменены и не сохранены.");
inline constexpr const char* PagesAnd = QT_TRANSLATE_NOOP("Texts", "%1 и %2");
inline constexpr const char* LostByChip = QT_TRANSLATE_NOOP("Texts", "Выбор микросхемы очищает все три страницы.");
inline constexpr const char* LostByOpen = QT_TRANSLATE_NOOP("Texts", "Файл будет загружен в страницу %1.");
inline constexpr const char* LostByRead = QT_TRANSLATE_NOOP("Texts", "Чтение микросхемы заменит содержимое страницы %1.");
inline constexpr const char* LostByExit = QT_TRANSLATE_NOOP("Texts", "При выходе изменения будут потеряны.");
inline constexpr const char* SaveEditsQuestion = QT_TRANSLATE_NOOP("Texts", "Сохранить изменения?");
// Save, naming what it overwrites: the pages (%1), their files (%2); the
// pages that have no file yet (%1), whose names are asked for.
inline constexpr const char* SaveEditsOverOne = QT_TRANSLATE_NOOP("Texts", "Сохранить страницу %1 поверх %2?");
inline constexpr const char* SaveEditsOverMany = QT_TRANSLATE_NOOP("Texts", "Сохранить страницы %1 поверх %2?");
inline constexpr const char* SaveEditsNoFileOne = QT_TRANSLATE_NOOP("Texts", "У страницы %1 нет файла: его имя будет спрошено.");
inline constexpr const char* SaveEditsNoFileMany = QT_TRANSLATE_NOOP("Texts", "У страниц %1 нет файлов: их имена будут спрошены.");
// Save as: the name the dialog gave, with the format's ending added, names a file that is there.
inline constexpr const char* ReplaceQuestion = QT_TRANSLATE_NOOP("Texts", "Файл %1 уже есть. Заменить его?");
inline constexpr const char* CannotOpenFile = QT_TRANSLATE_NOOP("Texts", "Cannot open file %1");
inline constexpr const char* CannotCreateFile = QT_TRANSLATE_NOOP("Texts", "Cannot create file %1");
inline constexpr const char* CannotWriteFile = QT_TRANSLATE_NOOP("Texts", "Cannot write file %1");
// An image whose addresses the chosen file format cannot hold: the image's
// last address, the format, its highest address, the ending to use instead.
inline constexpr const char* FormatTooNarrow = QT_TRANSLATE_NOOP(
    "Texts", "Образ доходит до адреса %1, а %2 хранит адреса не выше %3: сохраните его как %4.");

// A page its last read or file did not fill: the status line (the address
// the read stopped at and the runs not read; or the file, the bytes it gave,
// the chip's size and the runs it left as they were), the tab (the runs),
// and a question's paragraph (the page, the status line's words).
inline constexpr const char* MarkReadStopped = QT_TRANSLATE_NOOP("Texts", "чтение остановлено по адресу %1: %2 не прочитаны");
inline constexpr const char* MarkNotRead = QT_TRANSLATE_NOOP("Texts", "%1 не прочитаны");
inline constexpr const char* MarkShortFile =
    QT_TRANSLATE_NOOP("Texts", "%1: %2 из %3 байт; в %4 осталось прежнее содержимое страницы");
inline constexpr const char* MarkNotFromFile = QT_TRANSLATE_NOOP("Texts", "%1 не из файла");
inline constexpr const char* PageIncomplete = QT_TRANSLATE_NOOP("Texts", "Страница %1 неполна: %2.");
inline constexpr const char* SaveIncompleteQuestion = QT_TRANSLATE_NOOP("Texts", "Сохранить её всё равно?");
// After why the bus is a monitor's DDC (the back end's words).
inline constexpr const char* DdcWriteQuestion = QT_TRANSLATE_NOOP("Texts", "Всё равно записать в неё?");
// After what a PC's own SMBus puts at stake (the back end's words): %1 the chip.
inline constexpr const char* SmbusWriteQuestion =
    QT_TRANSLATE_NOOP("Texts", "Микросхема %1 на ней — та, которую вы хотите записать? Записать всё равно?");
inline constexpr const char* SmbusReadQuestion =
    QT_TRANSLATE_NOOP("Texts", "Микросхема %1 на ней — та, которую вы хотите прочитать? Прочитать всё равно?");
// Write Chip asks first: the bytes (%n), the page, the chip, the port; then
// the page's mark and the map's disagreement (as MapDisagreesOne, without
// the question), each in a paragraph of its own.
inline constexpr const char* WriteChipQuestion =
    QT_TRANSLATE_NOOP("Texts", "Записать %n байт страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.");
inline constexpr const char* TitleWriteChip = QT_TRANSLATE_NOOP("Texts", "Write Chip");
inline constexpr const char* MapDisagreeOne = QT_TRANSLATE_NOOP("Texts", "%1 карты не совпадает со страницей.");
inline constexpr const char* MapNotApplying = QT_TRANSLATE_NOOP("Texts", "Карта не подходит к странице: её условие %1 не выполнено.");
inline constexpr const char* MapDisagreeMany = QT_TRANSLATE_NOOP("Texts", "%1 карты не совпадают со страницей.");

// The progress window under its bar: the bytes done (%1) of all (%n), and
// for an operation Escape stops, that it does.
inline constexpr const char* ProgressBytes = QT_TRANSLATE_NOOP("Texts", "%1 из %n байт");
inline constexpr const char* ProgressEscape = QT_TRANSLATE_NOOP("Texts", "Escape — остановить");
// A known map whose format the page in front is not of (%1 the page, %2
// what the page looks like, %3 the map's title): asked before it is loaded,
// and before Fix Checksums changes the page through it.
inline constexpr const char* MapMisfitLoad =
    QT_TRANSLATE_NOOP("Texts", "Страница %1 похожа на %2, а карта «%3» — для другого формата. Всё равно загрузить её?");
inline constexpr const char* MapMisfitFix = QT_TRANSLATE_NOOP(
    "Texts", "Страница %1 похожа на %2, а карта «%3» — для другого формата. Всё равно исправить по ней контрольные суммы?");
// After HintMirror, the rows whose blocks a device-address bit chooses
// (%a1, %1 its name) that read so as the chip chosen (%a2).
inline constexpr const char* HintChooseRow =
    QT_TRANSLATE_NOOP("Texts", "%a1, выбранная как %a2, дважды читает свою нижнюю половину: выберите %1");

// A file of records with a damaged record: what is wrong with it (%1, one of
// the Fault texts below), and the question whether to load it anyway.
inline constexpr const char* FileDamaged = QT_TRANSLATE_NOOP("Texts", "Файл повреждён: %1.");
inline constexpr const char* FileDamagedQuestion = QT_TRANSLATE_NOOP("Texts", "Файл повреждён: %1. Загрузить всё равно?");
// The damage: the line (%1), and what shows it (characters counted from 1,
// bytes and addresses in hex).
inline constexpr const char* FaultLength = QT_TRANSLATE_NOOP("Texts", "строка %1: длина строки %2, а число байтов записи требует %3");
inline constexpr const char* FaultNotHex = QT_TRANSLATE_NOOP("Texts", "строка %1: символ %2 не шестнадцатеричная цифра");
inline constexpr const char* FaultChecksum = QT_TRANSLATE_NOOP("Texts", "строка %1: контрольная сумма %2, байты записи дают %3");
inline constexpr const char* FaultPastEnd = QT_TRANSLATE_NOOP("Texts", "строка %1: адрес %2 за последним адресом микросхемы %3");
inline constexpr const char* FaultCount = QT_TRANSLATE_NOOP("Texts", "строка %1: в записи числа записей %2, а записей данных перед ней %3");
inline constexpr const char* FaultAfterEnd = QT_TRANSLATE_NOOP("Texts", "строка %1: запись после записи конца файла");
inline constexpr const char* FaultUnreadable = QT_TRANSLATE_NOOP("Texts", "строка %1: запись не разбирается на поля");

// A chip's factory areas in the status line after Read Chip (the EUI-48 and
// EUI-64 keep their names).
inline constexpr const char* FactorySerial = QT_TRANSLATE_NOOP("Texts", "серийный номер");
inline constexpr const char* FactoryIdPage = QT_TRANSLATE_NOOP("Texts", "страница идентификации");
// A write whose page differs from the chip in the range the factory protects
// (%1 the range, "0x80–0xFF"; %n the bytes that differ there).
inline constexpr const char* ProtectedQuestion = QT_TRANSLATE_NOOP(
    "Texts", "%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байтах.\n\n"
             "Записать остальное, оставив там байты микросхемы?");
inline constexpr const char* ProtectedNotWritten =
    QT_TRANSLATE_NOOP("Texts", "Ничего не записано: %1 защищён от записи на заводе (там MAC-адрес).");
inline constexpr const char* ProtectedKept =
    QT_TRANSLATE_NOOP("Texts", "%1 оставлен как в микросхеме: он защищён от записи на заводе (там MAC-адрес).");
}  // namespace Texts
