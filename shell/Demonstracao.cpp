/*
 * Fills a new database with the demonstration records, then registers the menu model as screens
 * before adjusting permissions, and returns the password used.
 */
#include "shell/Demonstracao.h"

#include "shell/Menu.h"
#include "common/dados/Dados.h"
#include "common/dados/DadosDemonstracao.h"

#include <QRandomGenerator>

QString SenhaAleatoria()
{
    static const QString letras = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString s;
    // bounded() leaves out its upper limit, so the index stays inside letras.
    for (int i = 0; i < 10; ++i) s += letras[int(QRandomGenerator::system()->bounded(letras.size()))];
    return s;
}

TDemonstracao PreencherDemonstracao(TDados& dados, const QString& senha)
{
    TDemonstracao r;
    r.senha = senha.trimmed().toUpper(); // the login field types upper case
    if (r.senha.isEmpty()) {
        r.senha = SenhaAleatoria();
        r.senhaGerada = true;
    }
    GravarDadosDemonstracao(dados, r.senha);
    InsereTela(dados, ItensDoModelo());
    dados.AjustaPermissoes();
    return r;
}
