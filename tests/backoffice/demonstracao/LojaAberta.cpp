/*
 * Builds a ready demonstration shop on disk and writes key replay files for tests that run a
 * program on it. The shop is a copy of the model database, filled in two steps and left with
 * register 1 open.
 */
#include "tests/backoffice/demonstracao/LojaAberta.h"

#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/base/FiscException.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "shell/Demonstracao.h"
#include "tests/support/db/BancoTeste.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace testsupport {

TLojaAberta CriarLojaAberta(const QString& pasta, int portaImpressora)
{
    TLojaAberta l;
    l.banco = CopiaDoModelo(pasta);
    l.cofre = QDir(pasta).filePath(QStringLiteral("cofre"));
    QString erro;
    auto d = ConectarBanco(l.banco, &erro);
    if (!d) throw EFiscException(QStringLiteral("loja de demonstracao: ") + erro);
    // Set before the filling steps, so that the secrets they store go to this shop's vault; it is
    // cleared afterwards, and the caller finds the folder in the result.
    TCofre::DefinirPasta(l.cofre);
    PreencherDemonstracao(*d, QStringLiteral("senha1"));
    TOpcoesLojaDemonstracao o;
    o.pasta = QDir(pasta).filePath(QStringLiteral("demo"));
    o.pastaSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe");
    o.senhaCaixa = QStringLiteral("caixa1");
    o.portaImpressora = portaImpressora;
    CompletarLojaDemonstracao(*d, o);
    TCofre::DefinirPasta(QString());
    d->Executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 1, DATA_ABERTURA = ? "
                              "WHERE CODIGO = 1"),
               {QDate::currentDate()});
    // Without the commit, a program connecting on its own would not see the register open.
    d->Commit();
    return l;
}

QString GravarTeclas(const QString& pasta, const QStringList& linhas)
{
    const QString teclas = QDir(pasta).filePath(QStringLiteral("teclas.txt"));
    QFile f(teclas);
    if (!f.open(QIODevice::WriteOnly)) return {};
    const QByteArray texto = linhas.join(QLatin1Char('\n')).toUtf8();
    // Compares bytes, not characters, so a partly written file also gives the empty result.
    if (f.write(texto) != texto.size()) return {};
    return teclas;
}

} // namespace testsupport
