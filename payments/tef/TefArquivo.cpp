/*
 * Keeps the lines of a TEF response sorted in memory, reads and writes them by key, and moves them
 * to and from their text file. TFiscTEFLinha splits one line into identification, sequence and
 * value; TFiscTEFArquivo stores plain strings and parses the requested one into its single FLinha,
 * so a second read changes what the first returned. Additions go through Inserir, which keeps the
 * order.
 */
#include "payments/tef/TefArquivo.h"

#include "common/base/FiscTexto.h"
#include "common/base/PontosDeFalha.h"
#include "payments/tef/TefExcecoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString NomeCampo(int identificacao, int sequencia)
{
    return QString::number(identificacao).rightJustified(3, QLatin1Char('0')) + QLatin1Char('-') +
           QString::number(sequencia).rightJustified(3, QLatin1Char('0')).left(3);
}

// ---------------------------------------------------------------------------------------------

void TFiscTEFLinha::SetLinha(const QString& linha)
{
    if (linha == FLinha) return;
    FLinha = linha;
    // The added blank lets a line whose trailing blank was lost still match: "050-000 =" gives p =
    // 7 and an empty value.
    const qsizetype p = (linha + QLatin1Char(' ')).indexOf(QLatin1String(" = "));
    if (p < 0) {
        Informacao.SetAsString(QString());
        Identificacao = 0;
        Sequencia = 0;
        return;
    }
    const QString chave = linha.left(p);
    Informacao.SetAsString(linha.mid(p + 3));
    // 1-based: q is the larger of 4 and the position of the first "-".
    const int q = std::max<int>(4, int(chave.indexOf(QLatin1Char('-'))) + 1);
    bool ok = false;
    // "050-000" has q = 4, giving 50 and 0; "48910-000" has q = 6, giving 48910 and 0. Text that
    // is not a number counts as 0.
    const int id = chave.left(q - 1).toInt(&ok);
    Identificacao = ok ? id : 0;
    const int seq = chave.mid(q, 3).toInt(&ok);
    Sequencia = ok ? qint16(seq) : 0;
}

QString TFiscTEFLinha::Linha() const
{
    // A line filled through its fields has no text yet, so it is composed here; once a text is
    // set, that text wins over later field changes.
    if (FLinha.isEmpty() && Identificacao != 0) return Chave() + QLatin1String(" = ") + Informacao.AsString();
    return FLinha;
}

QString TFiscTEFLinha::Chave() const
{
    if (FLinha.isEmpty()) return Identificacao != 0 ? NomeCampo(Identificacao, Sequencia) : QString();
    const qsizetype p = (FLinha + QLatin1Char(' ')).indexOf(QLatin1String(" = "));
    return p < 0 ? FLinha : FLinha.left(p);
}

// ---------------------------------------------------------------------------------------------

static bool Menor(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// upper_bound puts a line after its equals, so repeated lines keep their order of arrival.
void TFiscTEFArquivo::Inserir(const QString& linha)
{
    const auto pos = std::upper_bound(FConteudo.begin(), FConteudo.end(), linha, Menor);
    FConteudo.insert(pos, linha);
}

void TFiscTEFArquivo::GravaInformacao(const QString& chave, const QString& valor)
{
    // The key is converted before the search because stored keys already went through the code
    // page. Removing and inserting again, rather than editing in place, moves the line to where
    // its new value sorts.
    const QString k = FiscTexto::PassarPorCP1252(chave);
    const int i = AchaLinha(k);
    if (i >= 0) FConteudo.removeAt(i);
    if (!valor.isEmpty()) Inserir(k + QLatin1String(" = ") + FiscTexto::PassarPorCP1252(valor));
}

void TFiscTEFArquivo::GravaInformacao(const QString& chave, const TFiscInformacao& valor)
{
    GravaInformacao(chave, valor.AsString());
}

void TFiscTEFArquivo::GravaInformacao(int identificacao, int sequencia, const QString& valor)
{
    GravaInformacao(NomeCampo(identificacao, sequencia), valor);
}

void TFiscTEFArquivo::GravaInformacao(int identificacao, int sequencia, const TFiscInformacao& valor)
{
    GravaInformacao(NomeCampo(identificacao, sequencia), valor.AsString());
}

int TFiscTEFArquivo::AchaLinha(const QString& chave) const
{
    // Including the separator stops "050-00" from matching "050-000". Unlike the sort order, this
    // comparison is case-sensitive.
    const QString inicio = chave + QLatin1String(" = ");
    for (int i = 0; i < FConteudo.size(); ++i)
        if (FConteudo[i].startsWith(inicio)) return i;
    return -1;
}

const TFiscTEFLinha& TFiscTEFArquivo::LeLinha(const QString& chave)
{
    const int i = AchaLinha(chave);
    // The first blank after "=" belongs to the separator, so the second one becomes the value of
    // an absent key.
    FLinha.SetLinha(i >= 0 ? FConteudo[i] : chave + QLatin1String(" =  "));
    return FLinha;
}

const TFiscTEFLinha& TFiscTEFArquivo::LeLinha(int identificacao, int sequencia)
{
    return LeLinha(NomeCampo(identificacao, sequencia));
}

const TFiscInformacao& TFiscTEFArquivo::LeInformacao(const QString& chave)
{
    return LeLinha(chave).Informacao;
}

const TFiscInformacao& TFiscTEFArquivo::LeInformacao(int identificacao, int sequencia)
{
    return LeLinha(identificacao, sequencia).Informacao;
}

const TFiscTEFLinha& TFiscTEFArquivo::GetLinha(int indice)
{
    FLinha.SetLinha(FConteudo.value(indice));
    return FLinha;
}

void TFiscTEFArquivo::DefinirLinha(int indice, const QString& texto)
{
    // The new text goes to its sorted place, so indexes can shift: replacing "a" by "z" in a, b, c
    // gives b, c, z.
    if (indice < 0 || indice >= FConteudo.size()) return;
    FConteudo.removeAt(indice);
    Inserir(texto);
}

void TFiscTEFArquivo::LeArquivo(const QString& arquivo)
{
    // Cleared before opening, so a failed read leaves the content empty.
    Clear();
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        throw EFiscTEFArquivo(QStringLiteral("Arquivo: %1 não encontrado").arg(arquivo));
    const QString texto = FiscTexto::DeCP1252(f.readAll());
    for (QString l : texto.split(QLatin1Char('\n'))) {
        // Accepts both CR LF and LF endings.
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (!l.isEmpty()) Inserir(l);
    }
}

namespace {
void Ponto(const char* p)
{
    TPontosDeFalha::Passar(p);
}

[[noreturn]] void FalhaGravacao(const QString& arquivo, int erro)
{
    throw EFiscTEFArquivo(
        QStringLiteral("Falha ao gravar o arquivo %1: %2").arg(arquivo, QString::fromLocal8Bit(std::strerror(erro))));
}
} // namespace

void TFiscTEFArquivo::GravarArquivo(const QString& arquivo, bool DoFlushToDisk) const
{
    const QFileInfo alvo(arquivo);
    if (FConteudo.isEmpty() && alvo.exists()) return;
    QByteArray dados;
    for (const QString& l : FConteudo) dados += FiscTexto::ParaCP1252(l) + "\r\n";

    // The temporary file shares the target's folder because rename() replaces a file atomically
    // only within one file system.
    const QString pasta = alvo.absolutePath();
    const QString temp = pasta + QLatin1Char('/') + PrefixoTemporario() + alvo.fileName() + QLatin1Char('.') +
                         QString::number(QRandomGenerator::global()->generate64(), 36);
    const QByteArray tempNativo = QFile::encodeName(temp);
    // O_EXCL refuses a name already in use; mode 0600 passes to the target with the rename.
    const int fd = ::open(tempNativo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) FalhaGravacao(arquivo, errno);
    qsizetype escrito = 0;
    // write() may take only part of the data, so the loop continues from `escrito`.
    while (escrito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + escrito, size_t(dados.size() - escrito));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close() and unlink() can overwrite errno.
            const int e = errno;
            ::close(fd);
            ::unlink(tempNativo.constData());
            FalhaGravacao(arquivo, e);
        }
        escrito += n;
    }
    Ponto("temporario-gravado");
    // Synced before the rename, so that after a power loss the target's name does not lead to
    // unwritten data.
    if (DoFlushToDisk && ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(tempNativo.constData());
        FalhaGravacao(arquivo, e);
    }
    ::close(fd);
    Ponto("antes-renomear");
    if (::rename(tempNativo.constData(), QFile::encodeName(alvo.absoluteFilePath()).constData()) != 0) {
        const int e = errno;
        ::unlink(tempNativo.constData());
        FalhaGravacao(arquivo, e);
    }
    Ponto("depois-renomear");
    // Syncing the folder makes the rename itself durable. Its result is not checked: the new file
    // is already in place.
    if (DoFlushToDisk) {
        const int dfd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
}
