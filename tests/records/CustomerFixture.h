#pragma once
// Customers for the grid, query and add-record tests, a main window over them, and a wait for a modal dialog.
#include "platform/store/api/RecordStore.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

class MainWindow;
class ProgramFolderFixture;
class QObject;
class QWidget;

// A customer record: the texts of fields 1, 2, ... (the rest empty) and the photo bytes.
platform::RecordValues CustomerRecord(const QStringList &texts, const QByteArray &photo = {});

// A 120 x 90 JPEG picture.
QByteArray JpegPhoto();

// Five customers of five regions. Record 2 has quotes in its remarks, record 3 a photo, record 4 remarks over two
// lines with a comma, record 5 photo bytes that are no picture. Names hold polyphonic characters (长, 重, 行).
const QList<platform::RecordValues> &SampleCustomers();

// Appends the records to a table file that the store does not hold open, all in one commit (for long tables).
void AddRecordsAtOnce(const QString &path, const QList<platform::RecordValues> &records);

// The records of a table file, read through a store of its own.
QList<platform::RecordValues> StoredRecords(const QString &path);
// The customer table's records, and their names, in record order.
QList<platform::RecordValues> StoredCustomers();
QStringList StoredCustomerNames();

// Writes complete company information, the five regions of the sample as roots and the customers, then opens
// the main window and waits until it is on screen; nullptr when it is not.
MainWindow *OpenMainWindowOver(const ProgramFolderFixture &folder, const QList<platform::RecordValues> &customers);

// Runs the action on the modal dialog as soon as one is open; the action closes it. The owner's end stops the
// waiting.
void WhenModal(QObject *owner, std::function<void(QWidget *)> action);
