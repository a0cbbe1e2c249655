// Every text the program shows to its user in a message box, kept in one place.
// UTF-8 source; the program's own Russian texts stand exactly as the users know them.
#pragma once

namespace Texts {

inline constexpr const char* TitleError = "Error";
inline constexpr const char* TitleOk = "OK";

// Serial port
inline constexpr const char* PortOpenError = "Ошибка открытия порта";
inline constexpr const char* PortGetSettingsError = "Ошибка получения параметров порта";
inline constexpr const char* PortSetSettingsError = "Ошибка установки параметров порта";

// Gateway set-up exchange
inline constexpr const char* GatewaySetupError = "Ошибка настройки шлюза";
inline constexpr const char* PortcRequestError = "Ошибка запроса PORTC";
inline constexpr const char* PortcReadError = "Ошибка чтения PORTC";
inline constexpr const char* PortcWriteError = "Ошибка записи PORTC";
inline constexpr const char* DdrcRequestError = "Ошибка запроса DDRC";
inline constexpr const char* DdrcReadError = "Ошибка чтения DDRC";
inline constexpr const char* DdrcWriteError = "Ошибка записи DDRC";

// Chip transfers
inline constexpr const char* SendError = "Ошибка передачи";
inline constexpr const char* ReceiveError = "Ошибка приёма";
inline constexpr const char* ReadDone = "Чтение завершено";
inline constexpr const char* WriteDone = "Запись завершена";
// A write is read back; the chip did not take it (number of bytes, first address in hex).
inline constexpr const char* WriteNotConfirmed =
    "Запись не подтверждена: %1 байт в микросхеме не совпадают со страницей, первый по адресу %2.";
inline constexpr const char* BadHexPair =
    "Байт по адресу %1 в странице не читается как две шестнадцатеричные цифры.";

// Wiring picture missing; the publisher's address follows after one space.
inline constexpr const char* PictureMissing =
    "Невозможно отобразить схему подключения,\n"
    "(не найден файл картинки). Или подключайте\n"
    "по даташиту, или скачайте полную версию\n"
    "программы с сайта";

// Intel HEX reader
inline constexpr const char* Hex8086 = "Это HEX-файл от 8086/80186";
inline constexpr const char* Hex80386 = "Это HEX-файл от 80386";
inline constexpr const char* HexBadFormat = "Неправильный формат файла!";
inline constexpr const char* HexNoEnd = "Не найден конец файла";

// File commands
inline constexpr const char* OverwriteQuestion = "Текущий файл будет перезаписан, продолжить?";
inline constexpr const char* CannotOpenFile = "Cannot open file %1";
inline constexpr const char* CannotCreateFile = "Cannot create file %1";
inline constexpr const char* CannotWriteFile = "Cannot write file %1";
// Intel HEX records that do not add up (the line number follows).
inline constexpr const char* HexCorrupt =
    "Файл повреждён: строка %1 (контрольная сумма, число байтов записи или лишние символы).";
inline constexpr const char* HexCorruptQuestion =
    "Файл повреждён: строка %1 (контрольная сумма, число байтов записи или лишние символы). Загрузить всё равно?";

}  // namespace Texts
