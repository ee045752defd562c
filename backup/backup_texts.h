// What the backup panel and its alerts say, in the interface languages: the alerts' Japanese
// and English texts are the game's own; Korean and German follow them.
#pragma once

#include "core/localisation/localized_text.h"

namespace zt::backup::texts {

using core::LocalizedText;

// The entries are positional: Japanese, English, Korean, German. A text put in the wrong place
// still compiles and shows up in the wrong language. This one explains why the panel stays closed
// while transfers are switched off at the server.
inline constexpr LocalizedText kMaintenance{"メンテナンス中です。しばらくお待ちください。",
                                            "Maintenance is in progress. Please wait for a while.",
                                            "점검 중입니다. 잠시 기다려 주세요.",
                                            "Wartungsarbeiten laufen. Bitte warte einen Moment."};
// For the other reason the panel stays closed: the app is not the latest version.
inline constexpr LocalizedText kUpdate{"お手数おかけしますが最新版へのアップデートをお願いいたします",
                                       "Please update to the latest version.", "최신 버전으로 업데이트해 주세요.",
                                       "Bitte aktualisiere auf die neueste Version."};
inline constexpr LocalizedText kReadFailed{"ユーザデータが保存されていません", "User data is not saved",
                                           "사용자 데이터가 저장되어 있지 않습니다", "Benutzerdaten sind nicht gespeichert"};
// Nearly the same English as kReadFailed, but the Japanese and Korean differ, so the two cannot be
// merged.
inline constexpr LocalizedText kNoBackup{"正常にデータ保存されていません", "User data is not saved.",
                                         "데이터가 정상적으로 저장되지 않았습니다.",
                                         "Die Daten wurden nicht richtig gespeichert."};
// Belongs to the 30-day rule between restores, which the backend checks on its own clock.
inline constexpr LocalizedText kTooSoon{"前回のデータ復元から必要な時間が経過していません",
                                        "The required time has not elapsed since the last time.",
                                        "지난 데이터 복원 후 필요한 시간이 지나지 않았습니다.",
                                        "Seit der letzten Wiederherstellung ist nicht genug Zeit vergangen."};
// The Japanese entry is the English word, so a Japanese interface shows it in Latin letters too.
inline constexpr LocalizedText kNotWaiting{"Error", "Error.", "오류", "Fehler."};
inline constexpr LocalizedText kWrongPassword{"Password Error", "Password Error.", "비밀번호 오류", "Passwortfehler."};
// For a claim made after the 2-hour window has passed.
inline constexpr LocalizedText kExpired{"Error: 期限を過ぎています", "Error: Expired data.",
                                        "오류: 기한이 지난 데이터입니다.", "Fehler: Die Daten sind abgelaufen."};
// Followed by the minutes to wait and kLockedEnd.
inline constexpr LocalizedText kLocked{"パスワードの誤りが続いたため、", "Too many wrong passwords. Please try again in ",
                                       "비밀번호를 여러 번 잘못 입력했습니다. ",
                                       "Zu viele falsche Passwörter. Bitte versuche es in "};
// The spaces around the number are part of the texts and differ by language. With 5 minutes
// English reads "Please try again in 5 minutes.", with a space on each side; Japanese has none,
// and Korean has one only before the number.
inline constexpr LocalizedText kLockedEnd{"分後にもう一度お試しください", " minutes.", "분 후에 다시 시도해 주세요.",
                                          " Minuten erneut."};
// Shown when the payload does not pass the reader; nothing on the device has been changed at that
// point.
inline constexpr LocalizedText kDamaged{"バックアップデータが壊れているため復元できません",
                                        "The backup data is damaged and cannot be restored.",
                                        "백업 데이터가 손상되어 복원할 수 없습니다.",
                                        "Die Sicherung ist beschädigt und kann nicht wiederhergestellt werden."};
// Asked before the restore, because applying a payload wipes this device first.
inline constexpr LocalizedText kConfirmFukugen{
    "この端末のデータはすべて消え、引き継いだデータに置き換わります。復元しますか？",
    "All data on this device will be replaced by the transferred data. Restore?",
    "이 기기의 모든 데이터가 이전된 데이터로 바뀝니다. 복원할까요?",
    "Alle Daten auf diesem Gerät werden durch die übertragenen Daten ersetzt. Wiederherstellen?"};

// Drawn as a single line in the largest font, where about 22 Latin letters or 12 wide characters
// fit the text width.
inline constexpr LocalizedText kPanelTitle{"データ引き継ぎ", "Data transfer", "데이터 이전", "Datenübertragung"};
// The 2 hours are written out in each language, so they have to be changed by hand if the
// backend's window changes.
inline constexpr LocalizedText kNormalHint{
    "バックアップすると、別の端末でIDとパスワードを入力してデータを引き継げます（2時間以内）",
    "Back up, then type the ID and password on the other device within 2 hours.",
    "백업한 뒤 2시간 안에 다른 기기에서 ID와 비밀번호를 입력하세요.",
    "Sichere die Daten und gib ID und Passwort innerhalb von 2 Stunden auf dem anderen Gerät ein."};
// Used on two buttons: in the normal view it opens the introduction, in the confirmation it starts
// the backup.
inline constexpr LocalizedText kBackUpButton{"バックアップする", "Back up", "백업하기", "Sichern"};
// Also on two buttons: in the normal view it leads to the input fields, and there it asks for the
// confirmation.
inline constexpr LocalizedText kRestoreButton{"データを復元する", "Restore data", "데이터 복원", "Daten wiederherstellen"};
inline constexpr LocalizedText kCloseButton{"閉じる", "Close", "닫기", "Schließen"};
inline constexpr LocalizedText kBackButton{"戻る", "Back", "뒤로", "Zurück"};
inline constexpr LocalizedText kInputHint{"引き継ぎ元の端末に表示されたIDとパスワードを入力してください",
                                          "Type the ID and password shown on the old device.",
                                          "이전 기기에 표시된 ID와 비밀번호를 입력하세요.",
                                          "Gib die ID und das Passwort vom alten Gerät ein."};
// Shown in grey by FieldText as long as the field is empty.
inline constexpr LocalizedText kIdPlaceholder{"ID", "ID", "ID", "ID"};
inline constexpr LocalizedText kPasswordPlaceholder{"パスワード", "Password", "비밀번호", "Passwort"};
// The space at the end separates the caption from the value that follows it.
inline constexpr LocalizedText kIdCaption{"ID: ", "ID: ", "ID: ", "ID: "};
inline constexpr LocalizedText kPasswordCaption{"パスワード: ", "Password: ", "비밀번호: ", "Passwort: "};
// Shares its place in the waiting view with kGuessedOut; one of the two shows at a time.
inline constexpr LocalizedText kWaitingHint{
    "引き継ぎ待ちです。新しい端末で復元したら下のボタンを押してください",
    "Waiting for the transfer. After restoring on the new device, press the button below.",
    "이전 대기 중입니다. 새 기기에서 복원한 뒤 아래 버튼을 누르세요.",
    "Warte auf die Übertragung. Drücke nach der Wiederherstellung auf dem neuen Gerät unten."};
// The waiting view once the backend withdrew the backup after too many wrong passwords.
inline constexpr LocalizedText kGuessedOut{
    "パスワードの誤りが多すぎたため、このバックアップは取り消されました。下のボタンを押してから、もう一度バックアップしてください（新しいパスワードになります）",
    "Too many wrong passwords were tried, so this backup was withdrawn. Press the button below, then back up again: "
    "you get a new password.",
    "잘못된 비밀번호가 너무 많이 입력되어 이 백업이 취소되었습니다. 아래 버튼을 누른 뒤 다시 백업하세요(새 비밀번호가 발급됩니다).",
    "Es wurden zu viele falsche Passwörter versucht, daher wurde diese Sicherung zurückgezogen. Drücke unten und "
    "sichere erneut: Du bekommst ein neues Passwort."};
// Has to fit one line of the button: by the estimate in BreakLines the Japanese takes 582 of 620
// design pixels and the English 557.
inline constexpr LocalizedText kSettleButton{"引き継ぎ完了 / キャンセル", "Transfer done / Cancel", "이전 완료 / 취소",
                                             "Fertig / Abbrechen"};
inline constexpr LocalizedText kIntro{"今のデータをバックアップして、別の端末に引き継ぎます",
                                      "Back up this device's data to move it to another device.",
                                      "이 기기의 데이터를 백업해 다른 기기로 옮깁니다.",
                                      "Sichere die Daten dieses Geräts, um sie auf ein anderes zu übertragen."};
inline constexpr LocalizedText kNextButton{"次へ", "Next", "다음", "Weiter"};
// An account has one slot on the backend, so a new backup replaces the earlier one, and the player
// is told before it happens.
inline constexpr LocalizedText kConfirmBackUp{"バックアップしますか？以前のバックアップとパスワードは使えなくなります",
                                              "Back up now? An earlier backup and its password stop working.",
                                              "지금 백업할까요? 이전 백업과 비밀번호는 더 이상 쓸 수 없습니다.",
                                              "Jetzt sichern? Eine frühere Sicherung und ihr Passwort gelten nicht mehr."};
// Stands above the delete button alone, so it has to say what pressing that button does.
inline constexpr LocalizedText kComplete{"データの引き継ぎが完了しました。この端末のデータを削除して終了します",
                                         "The transfer is complete. This device's data will be deleted and the app closes.",
                                         "이전이 완료되었습니다. 이 기기의 데이터를 삭제하고 종료합니다.",
                                         "Die Übertragung ist fertig. Die Daten dieses Geräts werden gelöscht."};
inline constexpr LocalizedText kDeleteButton{"削除する", "Delete", "삭제", "Löschen"};

}  // namespace zt::backup::texts
