#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reads groups and values out of a document text by searching for tag texts.
// Dates come back as QDateTime (the zero date, 30 December 1899, for an empty
// field), times as QTime, integers as int/qlonglong, decimals as double.
class TLeitor
{
public:
    TLeitor();

    QString Arquivo;
    QString Grupo;
    bool FloatIsIntString = false; // decimal fields hold digits only, places implied

    // Loads a text file, its lines ended by CR LF. UTF-8 (with or without BOM) and UTF-16
    // with BOM are recognised; other files are read as Windows-1252. Errors raise EFiscException.
    bool CarregarArquivo(const QString& CaminhoArquivo);
    // Takes the whole text of a stream (decoded as above).
    bool CarregarArquivo(QIODevice& Stream);

    // The item-th group opening with TagInicio and closing with TagFim (empty: TagInicio)
    // inside the group of level nivel - 1; stored as level nivel (1 to 10) and made current.
    QString rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = QString(), int item = 1);
    // The value of element TAG in the current group, converted by Tipo; TAGparada names a
    // tag before which TAG must stand. Types it does not read raise
    // "Tag <TAG> com conteúdo inválido. <content>".
    QVariant rCampo(TFiscTipoCampo Tipo, const QString& TAG, const QString& TAGparada = QString());
    // Text of "CNPJ" in the current group, or of "CPF" when that is empty.
    QString rCampoCNPJCPF(const QString& TAGparada = QString());
    // Value of attribute Atributo (optionally ending in "=") near the text Tag in the
    // current group; the empty text when absent or written without quotes.
    QVariant rAtributo(const QString& Atributo, const QString& Tag = QString());

    // 1-based position of the last occurrence of SubStr in S; 0 when none.
    static int PosLast(const QString& SubStr, const QString& S);

    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);

private:
    QStringList m_niveis;
    QStringList m_grupos;
};
